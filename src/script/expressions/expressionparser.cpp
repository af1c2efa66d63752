/*
 * Parses debugger expressions by recursive descent and builds the tree of Expression nodes that
 * evaluate() then runs. Control goes from parseBinary() through parseAssignment() and
 * parseOperators() to parseUnary(), which reads an operand, including casts and parentheses, and
 * hands it to parsePostfix(). The methods share one lexer with one current token: each starts at
 * the first token of its construct and leaves the lexer on the first token after it. Type names
 * are recognised by asking the hooks, which is how a cast is told from a parenthesised expression.
 * Errors are raised as exceptions, and limits on nesting and tree depth bound the recursion.
 */
#include "script/expressions/expressionparser.h"

#include "script/expressions/basetype.h"
#include "script/expressions/cnumbers.h"
#include "script/expressions/cstylelexer.h"
#include "script/expressions/expression.h"

#include <vector>

namespace {

using T = CStyleLexer;

// Shared by the three limits: parser recursion, tree depth and the number of type suffixes.
const char nestedTooDeeply[] = "expression nested too deeply";

template<typename Node>
std::unique_ptr<Expression>
make(ExpressionParser *parser, std::unique_ptr<Expression> left, std::unique_ptr<Expression> right)
{
    return std::make_unique<Node>(parser, std::move(left), std::move(right));
}

} // namespace

// Counts the parseUnary() calls that are active at once. Parentheses, prefix operators, casts,
// indexes and array sizes all recurse through that method, so guarding it alone bounds the
// parser's use of the stack.
class ExpressionParser::NestingGuard
{
public:
    explicit NestingGuard(ExpressionParser *parser)
        : m_parser(parser)
    {
        if (++m_parser->m_nesting > MaxNesting) {
            // The destructor does not run when the constructor throws, so the count has to be
            // taken back by hand.
            --m_parser->m_nesting;
            ParserException::raise(nestedTooDeeply);
        }
    }
    ~NestingGuard() { --m_parser->m_nesting; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

private:
    ExpressionParser *m_parser;
};

ExpressionParser::ExpressionParser(Lexer *lexer)
    : m_lexer(lexer)
{}

ExpressionParser::~ExpressionParser() = default;

// Empty text gives a default-constructed value. The tree lives for this one evaluation only.
ExpressionValue ExpressionParser::evaluate(const QString &text, int *position)
{
    const std::unique_ptr<Expression> tree = parse(text, position);
    return tree ? tree->evaluate() : ExpressionValue();
}

// Returns null for empty text and then leaves *position untouched. Text after a complete
// expression is not an error here: parsing stops at the first token that cannot continue it, and
// position tells the caller where the lexer stood.
std::unique_ptr<Expression> ExpressionParser::parse(const QString &text, int *position)
{
    if (text.isEmpty())
        return nullptr;
    // Each parse starts counting from zero.
    m_nesting = 0;
    // The descent reads kind() without advancing first, so setText() has to leave the first token
    // current.
    m_lexer->setText(text);
    std::unique_ptr<Expression> tree = parseBinary(-4);
    if (position)
        *position = m_lexer->position();
    return tree;
}

// Only checks the token and does not consume it, so callers can still read its text or number
// before they advance.
void ExpressionParser::expect(int kind, const char *message)
{
    if (m_lexer->kind() != kind)
        ParserException::raise(message);
}

bool ExpressionParser::isIdentifier(const char *word) const
{
    return m_lexer->kind() == T::Identifier && m_lexer->tokenRef() == QLatin1String(word);
}

// Nesting and tree depth are different limits: a + b + c + ... is read in a loop without deeper
// recursion, yet each operator puts another level on the tree. On failure the node is deleted as
// the exception passes, at a depth that is still close to the limit.
std::unique_ptr<Expression> ExpressionParser::checked(std::unique_ptr<Expression> node)
{
    if (node->depth() > MaxTreeDepth)
        ParserException::raise(nestedTooDeeply);
    return node;
}

// Maps an operator token to its node class. Compound assignments and ++ and -- come here with
// their plain operator, so they support the same set. Tokens without a node class, such as
// UnsignedShiftRight, raise.
std::unique_ptr<Expression>
ExpressionParser::makeBinary(int op, std::unique_ptr<Expression> l, std::unique_ptr<Expression> r)
{
    std::unique_ptr<Expression> node;
    switch (op) {
    case T::Star:
        node = make<MultiplyExpression>(this, std::move(l), std::move(r));
        break;
    case T::Slash:
        node = make<DivideExpression>(this, std::move(l), std::move(r));
        break;
    case T::Percent:
        node = make<ModExpression>(this, std::move(l), std::move(r));
        break;
    case T::Plus:
        node = make<PlusExpression>(this, std::move(l), std::move(r));
        break;
    case T::Minus:
        node = make<MinusExpression>(this, std::move(l), std::move(r));
        break;
    case T::ShiftLeft:
        node = make<LshiftExpression>(this, std::move(l), std::move(r));
        break;
    case T::ShiftRight:
        node = make<RshiftExpression>(this, std::move(l), std::move(r));
        break;
    case T::Less:
        node = make<LtExpression>(this, std::move(l), std::move(r));
        break;
    case T::LessEqual:
        node = make<LeExpression>(this, std::move(l), std::move(r));
        break;
    case T::Greater:
        node = make<GtExpression>(this, std::move(l), std::move(r));
        break;
    case T::GreaterEqual:
        node = make<GeExpression>(this, std::move(l), std::move(r));
        break;
    case T::EqualEqual:
        node = make<EqExpression>(this, std::move(l), std::move(r));
        break;
    case T::NotEqual:
        node = make<NeExpression>(this, std::move(l), std::move(r));
        break;
    case T::Ampersand:
        node = make<BitAndExpression>(this, std::move(l), std::move(r));
        break;
    case T::Caret:
        node = make<BitXorExpression>(this, std::move(l), std::move(r));
        break;
    case T::Bar:
        node = make<BitOrExpression>(this, std::move(l), std::move(r));
        break;
    case T::AndAnd:
        node = make<LogicalAndExpression>(this, std::move(l), std::move(r));
        break;
    case T::OrOr:
        node = make<LogicalOrExpression>(this, std::move(l), std::move(r));
        break;
    default:
        ParserException::raise("operator not supported");
    }
    return checked(std::move(node));
}

// Levels above -3 are the left-associative operators, -3 is assignment, and -4 is the lowest level
// and the one used for a full expression.
std::unique_ptr<Expression> ExpressionParser::parseBinary(int level)
{
    if (level > -3)
        return parseOperators(level);
    if (level > -4)
        return parseAssignment();
    std::unique_ptr<Expression> left = parseAssignment();
    // Operators of level -4 are recognised but have no node. The operand after one is parsed
    // first, so a syntax error in it is reported in preference to the unsupported operator.
    while (m_lexer->kind() != T::EndOfInput && m_lexer->precedence() == -4) {
        m_lexer->advance();
        parseAssignment();
        ParserException::raise("operator not supported");
    }
    return left;
}

// Precedence climbing over the left-associative levels from level up to 9: the same trees as
// descending one level at a time, without a call per level for every operand.
std::unique_ptr<Expression> ExpressionParser::parseOperators(int level)
{
    std::unique_ptr<Expression> left = parseUnary();
    for (;;) {
        const int precedence = m_lexer->precedence();
        // Leaves the operator unread for the caller if it binds too loosely for this level or is
        // none of the levels handled here.
        if (m_lexer->kind() == T::EndOfInput || precedence < level || precedence > 9)
            return left;
        const int op = m_lexer->kind();
        m_lexer->advance();
        // Asking for one level higher makes equal operators group from the left. In 8 - 3 - 2 the
        // right operand stops at the second minus and is just 3; the loop then joins (8 - 3) with
        // 2.
        std::unique_ptr<Expression> right = parseOperators(precedence + 1);
        left = makeBinary(op, std::move(left), std::move(right));
    }
}

// Assignments group from the right as in C, so that a = b = c stores c in both b and a.
std::unique_ptr<Expression> ExpressionParser::parseAssignment()
{
    // Operands and operators are collected from left to right and joined from the right
    // afterwards, so a long chain of assignments needs no recursion. There is one operand more
    // than there are operators, and operands[i] is the target of operators[i].
    std::vector<std::unique_ptr<Expression>> operands;
    std::vector<int> operators;
    operands.push_back(parseOperators(-1));
    while (m_lexer->kind() != T::EndOfInput
           && (m_lexer->precedence() == -3 || m_lexer->precedence() == -2)) {
        operators.push_back(m_lexer->kind());
        m_lexer->advance();
        operands.push_back(parseOperators(-1));
    }
    // The last operand is the value that the rightmost assignment stores.
    std::unique_ptr<Expression> result = std::move(operands.back());
    // For a = b += c the first round turns b and c into b = (b + c), and the second makes that the
    // value of a.
    for (int i = int(operators.size()) - 1; i >= 0; --i) {
        std::unique_ptr<Expression> target = std::move(operands[size_t(i)]);
        int op = 0;
        switch (operators[size_t(i)]) {
        case T::Assign:
            result = std::make_unique<AssignExpression>(this, std::move(target), std::move(result));
            result = checked(std::move(result));
            continue;
        case T::StarAssign:
            op = T::Star;
            break;
        case T::SlashAssign:
            op = T::Slash;
            break;
        case T::PercentAssign:
            op = T::Percent;
            break;
        case T::PlusAssign:
            op = T::Plus;
            break;
        case T::MinusAssign:
            op = T::Minus;
            break;
        case T::ShiftLeftAssign:
            op = T::ShiftLeft;
            break;
        case T::ShiftRightAssign:
            op = T::ShiftRight;
            break;
        case T::AndAssign:
            op = T::Ampersand;
            break;
        case T::XorAssign:
            op = T::Caret;
            break;
        case T::OrAssign:
            op = T::Bar;
            break;
        // Other operators of these two levels have no rewriting. They raise here, after the whole
        // chain has been read.
        default:
            ParserException::raise("operator not supported");
        }
        // The target is needed twice, to be read and to be stored to. It must be copied before
        // makeBinary() takes it over. Targets that cannot be cloned raise at this point. Both
        // copies are evaluated, so an assignment or call inside an index expression of the target
        // runs twice.
        std::unique_ptr<Expression> copy = target->clone();
        std::unique_ptr<Expression> value = makeBinary(op, std::move(target), std::move(result));
        result = checked(
                std::make_unique<AssignExpression>(this, std::move(copy), std::move(value)));
    }
    return result;
}

// Reads one operand with its prefix operators and postfixes. Each case leaves the lexer behind
// what it has read, and the common exit checks the depth and looks for postfixes.
std::unique_ptr<Expression> ExpressionParser::parseUnary()
{
    NestingGuard guard(this);
    std::unique_ptr<Expression> node;
    // A reference to the token's text, not a copy, so each case reads it before it advances the
    // lexer.
    const QStringRef text = m_lexer->tokenRef();
    switch (m_lexer->kind()) {
    case T::DecimalInteger:
        node = std::make_unique<IntegerConstantExpression>(this, m_lexer->tokenInteger());
        m_lexer->advance();
        break;
    case T::HexInteger:
    case T::BinaryInteger:
        // Keeps the bit pattern: 0xffffffffffffffff becomes the signed value -1.
        node = std::make_unique<IntegerConstantExpression>(this, qint64(m_lexer->tokenUnsigned()));
        m_lexer->advance();
        break;
    case T::FloatNumber:
        node = std::make_unique<FloatConstantExpression>(this,
                                                         CNumbers::parseCDouble(text.toLatin1()));
        m_lexer->advance();
        break;
    case T::StringLiteral:
        // Cuts off the first and last character, the quotes: a token of 5 characters gives the 3
        // in between. What lies between them is taken over unchanged.
        node = std::make_unique<StringConstantExpression>(this,
                                                          text.mid(1, text.size() - 2).toString());
        m_lexer->advance();
        break;
    case T::Identifier:
        if (text == QLatin1String("sizeof")) {
            m_lexer->advance();
            if (m_lexer->kind() != T::LeftParen) {
                node = std::make_unique<SizeofExpression>(this, parseBinary(-4));
            } else {
                m_lexer->advance();
                // A type is tried first. A word that is neither a type keyword nor known to the
                // hooks is not consumed, so parseBinary() can read it again as the start of an
                // expression.
                std::unique_ptr<BaseType> type = parseType();
                if (type)
                    node = std::make_unique<SizeofExpression>(this,
                                                              parsePointerSuffix(std::move(type)));
                else
                    node = std::make_unique<SizeofExpression>(this, parseBinary(-4));
                expect(T::RightParen, "')' expected");
                m_lexer->advance();
            }
        } else if (text == QLatin1String("addressof")) {
            m_lexer->advance();
            expect(T::LeftParen, "'(' expected");
            m_lexer->advance();
            expect(T::StringLiteral, "string expected");
            // Copied before the lexer moves on, as the node is built several tokens later.
            const QString file = m_lexer->tokenText().mid(1, m_lexer->tokenText().size() - 2);
            m_lexer->advance();
            expect(T::Comma, "',' expected");
            m_lexer->advance();
            expect(T::DecimalInteger, "int expected");
            const qint32 line = qint32(m_lexer->tokenInteger());
            m_lexer->advance();
            expect(T::RightParen, "')' expected");
            node = std::make_unique<AddressofLineExpression>(this, file, line);
            m_lexer->advance();
        } else {
            node = parseIdentifier(false);
        }
        break;
    case T::Register:
        node = std::make_unique<RegisterExpression>(this, text.mid(1).toString());
        m_lexer->advance();
        break;
    case T::Scope:
        m_lexer->advance();
        // The flag keeps the leading '::' in effect: ::x becomes a scoped identifier with one
        // part, not a plain one.
        node = parseIdentifier(true);
        break;
    case T::LeftParen: {
        m_lexer->advance();
        std::unique_ptr<BaseType> type;
        // The inline struct and register forms have their own parsers, which return a type or
        // raise. parseType() may return null, and then the parenthesis simply groups an
        // expression.
        if (isIdentifier("struct"))
            type = parseStructType();
        else if (isIdentifier("register"))
            type = parseRegisterType();
        else if (m_lexer->kind() == T::Identifier)
            type = parseType();
        if (type) {
            type = parsePointerSuffix(std::move(type));
            expect(T::RightParen, "')' expected");
            m_lexer->advance();
            // The operand is a unary expression with its postfixes, so (T)a.b casts a.b, while
            // (T)a + b casts a alone.
            node = std::make_unique<CastExpression>(this, std::move(type), parseUnary());
        } else {
            node = parseBinary(-4);
            expect(T::RightParen, "')' expected");
            m_lexer->advance();
        }
        break;
    }
    case T::PlusPlus:
    case T::MinusMinus: {
        // ++x becomes x = x + 1. The clone is made before the operand is moved into the sum, and
        // it raises for operands that cannot be duplicated.
        const int op = m_lexer->kind() == T::PlusPlus ? T::Plus : T::Minus;
        m_lexer->advance();
        std::unique_ptr<Expression> operand = parseUnary();
        std::unique_ptr<Expression> target = operand->clone();
        node = std::make_unique<AssignExpression>(
                this,
                std::move(target),
                makeBinary(op,
                           std::move(operand),
                           std::make_unique<IntegerConstantExpression>(this, 1)));
        break;
    }
    case T::Tilde:
        m_lexer->advance();
        node = std::make_unique<BitNotExpression>(this, parseUnary());
        break;
    case T::Not:
        m_lexer->advance();
        node = std::make_unique<LogicalNotExpression>(this, parseUnary());
        break;
    case T::Star:
        m_lexer->advance();
        // *p is built as p[0], so dereferencing and indexing share one node and one hook.
        node = std::make_unique<LeftSquareBracketExpression>(
                this,
                parseUnary(),
                std::make_unique<ConstantExpression>(this, ExpressionValue::fromUnsigned(0, 2)));
        break;
    case T::Plus:
        m_lexer->advance();
        // Unary plus leaves no node behind; the operand stands for itself.
        node = parseUnary();
        break;
    case T::Minus:
        m_lexer->advance();
        node = std::make_unique<NegateExpression>(this, parseUnary());
        break;
    case T::Ampersand:
        m_lexer->advance();
        node = std::make_unique<AddressofExpression>(this, parseUnary());
        break;
    default:
        ParserException::raise("expression expected");
    }
    // Postfixes bind tighter than prefixes. In -a[0] the inner call for a has already taken the
    // [0], so this call finds nothing left to do for the minus. The nesting guard still counts
    // while postfixes are parsed.
    return parsePostfix(checked(std::move(node)));
}

// Each postfix takes the node built so far as its left side, so a.b[1] becomes an index into
// (a.b).
std::unique_ptr<Expression> ExpressionParser::parsePostfix(std::unique_ptr<Expression> node)
{
    for (;;) {
        switch (m_lexer->kind()) {
        case T::LeftParen: {
            m_lexer->advance();
            std::vector<std::unique_ptr<Expression>> arguments;
            // If the text ends before the ')', parseUnary() finds no operand and raises, so the
            // loop cannot run on at the end of the input.
            while (m_lexer->kind() != T::RightParen) {
                arguments.push_back(parseUnary());
                if (m_lexer->kind() == T::Comma)
                    m_lexer->advance();
            }
            node = std::make_unique<CallExpression>(this, std::move(node), std::move(arguments));
            m_lexer->advance();
            break;
        }
        case T::LeftBracket: {
            m_lexer->advance();
            std::unique_ptr<Expression> index = parseBinary(-4);
            expect(T::RightBracket, "expected ']'");
            node = std::make_unique<LeftSquareBracketExpression>(
                    this, std::move(node), std::move(index));
            m_lexer->advance();
            break;
        }
        case T::Dot:
        case T::Arrow: {
            m_lexer->advance();
            // Reads a name and not an expression, because DotExpression expects an identifier node
            // on its right. '.' and '->' give the same node.
            std::unique_ptr<Expression> member = parseIdentifier(false);
            node = std::make_unique<DotExpression>(this, std::move(node), std::move(member));
            break;
        }
        case T::PlusPlus:
        case T::MinusMinus: {
            const int op = m_lexer->kind() == T::PlusPlus ? T::Plus : T::Minus;
            // Builds the same tree as the prefix form, x = x + 1, with the clone again made before
            // node is moved.
            std::unique_ptr<Expression> target = node->clone();
            node = std::make_unique<AssignExpression>(
                    this,
                    std::move(target),
                    makeBinary(op,
                               std::move(node),
                               std::make_unique<IntegerConstantExpression>(this, 1)));
            m_lexer->advance();
            break;
        }
        default:
            return node;
        }
        // A chain such as a[0][0][0] grows in this loop without recursion, so the depth has to be
        // checked on each round.
        node = checked(std::move(node));
    }
}

// Reads name::name::... and picks the node class: one name gives a plain identifier, unless a
// leading '::' was seen, and several give a scoped one. A '::' without a name after it raises.
std::unique_ptr<Expression> ExpressionParser::parseIdentifier(bool scoped)
{
    expect(T::Identifier, "identifier expected");
    QStringList names(m_lexer->tokenText());
    m_lexer->advance();
    while (m_lexer->kind() == T::Scope) {
        m_lexer->advance();
        expect(T::Identifier, "identifier expected after '::'");
        names.append(m_lexer->tokenText());
        m_lexer->advance();
    }
    if (names.size() > 1 || scoped)
        return std::make_unique<ScopedIdentifierExpression>(this, names);
    return std::make_unique<IdentifierExpression>(this, names.first());
}

// Reads modifiers and one base type, without pointer or array suffixes, and returns null if no
// type starts here. Modifiers have to come before the base word, because the loop ends as soon as
// there is a result.
std::unique_ptr<BaseType> ExpressionParser::parseType()
{
    bool longSeen = false;
    bool modifierSeen = false;
    bool unsignedSeen = false;
    std::unique_ptr<BaseType> result;
    while (m_lexer->kind() != T::EndOfInput) {
        const QString text = m_lexer->tokenText();
        const bool identifier = m_lexer->kind() == T::Identifier;
        if (identifier && text == QLatin1String("long")) {
            // One "long" is only remembered, as the word after it may change the type. For
            // "unsigned long long" the second one makes the result, an unsigned LongLong.
            if (longSeen)
                result = std::make_unique<SimpleType>(SimpleType::LongLong, unsignedSeen);
            else
                longSeen = modifierSeen = true;
        } else if (identifier && text == QLatin1String("int")) {
            result = std::make_unique<SimpleType>(SimpleType::Int, unsignedSeen);
        } else if (identifier && text == QLatin1String("short")) {
            result = std::make_unique<SimpleType>(SimpleType::Short, unsignedSeen);
        } else if (identifier && text == QLatin1String("char")) {
            result = std::make_unique<SimpleType>(SimpleType::Char, unsignedSeen);
        } else if (identifier && text == QLatin1String("unsigned")) {
            modifierSeen = unsignedSeen = true;
        } else if (identifier
                   && (text == QLatin1String("signed") || text == QLatin1String("const")
                       || text == QLatin1String("volatile"))) {
            modifierSeen = true;
        } else if (isTypeName(text)) {
            result = std::make_unique<UserType>(text);
        } else if (identifier && isTypeNamePrefix(text)) {
            // On success the lexer is already behind the name, so this returns directly and skips
            // the advance below.
            if (std::unique_ptr<BaseType> named = parseLongTypeName(text))
                return named;
            break;
        } else {
            break;
        }
        m_lexer->advance();
        // Goes on only while no base type has been found and another word follows that could name
        // one.
        if (m_lexer->kind() != T::Identifier || result)
            break;
    }
    if (result)
        return result;
    // Modifiers alone are a type as well. In the struct field "unsigned x;" the loop stops at x,
    // which is no type, and the result is unsigned int with x left to be read as the field name.
    if (modifierSeen)
        return std::make_unique<SimpleType>(longSeen ? SimpleType::Long : SimpleType::Int,
                                            unsignedSeen);
    return nullptr;
}

// Template and qualified names are put together token by token until the hook knows them.
std::unique_ptr<BaseType> ExpressionParser::parseLongTypeName(const QString &first)
{
    QString name = first;
    // The prefix is a word itself: "struct" and "point" make "struct point".
    bool lastWasIdentifier = true;
    for (;;) {
        m_lexer->advance();
        const QString text = m_lexer->tokenText();
        bool identifier = false;
        switch (m_lexer->kind()) {
        case T::DecimalInteger:
            name += QString::number(m_lexer->tokenInteger());
            break;
        case T::Identifier:
            // Two words in a row need a space between them, or they would run together into one
            // name.
            if (lastWasIdentifier)
                name += QLatin1Char(' ');
            name += text;
            identifier = true;
            break;
        case T::Scope:
        case T::Star:
        case T::Less:
        case T::Ampersand:
            name += text;
            break;
        case T::ShiftRight:
            // Closing brackets get one spelling however they were split into tokens. A<B<int>>
            // with a single '>>' token and the same text with two '>' tokens both become "A<B<int>
            // >", which is the form the hook is asked about.
            name += QStringLiteral("> >");
            break;
        case T::Greater:
            name += name.endsWith(QLatin1Char('>')) ? QStringLiteral(" >") : QStringLiteral(">");
            break;
        case T::Comma:
            name += QStringLiteral(", ");
            break;
        default:
            return nullptr;
        }
        lastWasIdentifier = identifier;
        if (isTypeName(name)) {
            m_lexer->advance();
            return std::make_unique<UserType>(name);
        }
    }
}

// Suffixes wrap the type from left to right: "int *[4]" gives an array of 4 pointers to int. The
// size is kept as an expression tree and is not evaluated here.
std::unique_ptr<BaseType> ExpressionParser::parsePointerSuffix(std::unique_ptr<BaseType> type)
{
    for (int suffixes = 0;; ++suffixes) {
        // The suffixes are read in a loop that the nesting guard does not see, so the wrapping has
        // a limit of its own.
        if (suffixes > MaxTreeDepth)
            ParserException::raise(nestedTooDeeply);
        if (m_lexer->kind() == T::Star) {
            type = std::make_unique<PointerType>(std::move(type));
            m_lexer->advance();
        } else if (m_lexer->kind() == T::LeftBracket) {
            m_lexer->advance();
            std::unique_ptr<Expression> size = parseBinary(-4);
            type = std::make_unique<ArrayType>(std::move(type), std::move(size));
            expect(T::RightBracket, "']' expected");
            m_lexer->advance();
        } else {
            return type;
        }
    }
}

// Entered on the word "struct". With a name it must be a type the hook knows, asked for as "struct
// name"; otherwise a field list in braces describes the layout in place. Does not return null.
std::unique_ptr<BaseType> ExpressionParser::parseStructType()
{
    m_lexer->advance();
    if (m_lexer->kind() == T::Identifier) {
        const QString name = QStringLiteral("struct ") + m_lexer->tokenText();
        if (!isTypeName(name))
            ParserException::raise("struct type not found");
        m_lexer->advance();
        return std::make_unique<UserType>(name);
    }
    expect(T::LeftBrace, "'{' expected");
    m_lexer->advance();
    auto structType = std::make_unique<StructType>();
    while (m_lexer->kind() != T::RightBrace) {
        // An unfinished list ends here: at the end of the input there is no type, so this raises
        // and the loop stops.
        std::unique_ptr<BaseType> fieldType = parseType();
        if (!fieldType)
            ParserException::raise("struct parse error");
        // Both the name and the width are optional. "int a:3;" adds a with width 3, "int a;" adds
        // it with width 0, and "int :3;" adds a field with an empty name.
        QString fieldName;
        if (m_lexer->kind() == T::Identifier) {
            fieldName = m_lexer->tokenText();
            m_lexer->advance();
        }
        int width = 0;
        if (m_lexer->kind() == T::Colon) {
            m_lexer->advance();
            expect(T::DecimalInteger, "integer must follow ':'");
            width = int(m_lexer->tokenInteger());
            m_lexer->advance();
        }
        expect(T::Semicolon, "';' expected");
        m_lexer->advance();
        structType->addField(fieldName, std::move(fieldType), width);
    }
    m_lexer->advance();
    return structType;
}

// Reads a register layout: the size, then name, bit offset and bit size for each field, closed by
// ';'. "register 32 enable 0 1 mode 1 3;" describes enable at bit 0 with 1 bit and mode at bit 1
// with 3 bits.
std::unique_ptr<BaseType> ExpressionParser::parseRegisterType()
{
    m_lexer->advance();
    expect(T::DecimalInteger, "size expected");
    auto registerType = std::make_unique<RegisterType>(int(m_lexer->tokenInteger()));
    for (;;) {
        // Steps over the register size on the first round and over the previous field's bit size
        // on later ones; that is why the loop body ends without advancing.
        m_lexer->advance();
        if (m_lexer->kind() == T::Semicolon) {
            m_lexer->advance();
            return registerType;
        }
        // Also catches the end of the input, so a list without its ';' raises.
        if (m_lexer->kind() != T::StringLiteral && m_lexer->kind() != T::Identifier)
            ParserException::raise("fieldname expected");
        const QString name = m_lexer->tokenText();
        m_lexer->advance();
        expect(T::DecimalInteger, "bitoffset expected");
        const int offset = int(m_lexer->tokenInteger());
        m_lexer->advance();
        expect(T::DecimalInteger, "bitsize expected");
        registerType->addField(name, offset, int(m_lexer->tokenInteger()));
    }
}
