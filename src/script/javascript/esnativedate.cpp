#include "script/javascript/esnativedate.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

enum DateId {
    Constructor = 0,
    ToString = 1,
    ToDateString = 2,
    ToTimeString = 3,
    ToLocaleString = 4,
    ToLocaleDateString = 5,
    ToLocaleTimeString = 6,
    ValueOf = 7,
    GetTime = 8,
    GetFullYear = 9,
    GetUTCMilliseconds = 24,
    GetTimezoneOffset = 25,
    SetTime = 26,
    SetMilliseconds = 27,
    SetUTCFullYear = 40,
    ToUTCString = 41
};

constexpr double msPerDay = 86400000.0;
constexpr double maxTimeValue = 8.64e15;
// Years past this are out of any time value's reach; stops the day arithmetic overflowing.
constexpr double maxYear = 400000.0;

double nan()
{
    return std::numeric_limits<double>::quiet_NaN();
}

// The local time zone's offset from UTC, in milliseconds, at the instant t (finite).
double localOffset(double t)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(t)), Qt::LocalTime).offsetFromUtc()
           * 1000.0;
}

// The instant whose local wall-clock time is local. A time repeated when clocks go back
// names the earlier instant; a time skipped when they go forward is read with the offset
// before the change, which moves it forward by the change.
double localToUtc(double local)
{
    if (!std::isfinite(local))
        return nan();
    const double before = localOffset(local - msPerDay);
    const double after = localOffset(local + msPerDay);
    const double first = local - before;
    if (before == after)
        return first;
    const double second = local - after;
    const bool firstFits = localOffset(first) == before;
    const bool secondFits = localOffset(second) == after;
    if (firstFits && secondFits)
        return std::min(first, second);
    if (secondFits)
        return second;
    return first;
}

// A time value as the setters and the constructor store it: NaN and the infinities stay, a
// value above 8.64e15 becomes NaN, any other stays as it is with -0 made +0.
double timeClip(double t)
{
    if (t > maxTimeValue && std::isfinite(t))
        return nan();
    return t + 0.0;
}

// Whether the time value names a date: the calendar is read only for these; every other
// value (NaN, an infinity, one below -8.64e15) reads as an invalid date.
bool isDateValue(double t)
{
    return std::isfinite(t) && std::fabs(t) <= maxTimeValue;
}

// Days since 1 January 1970 of a proleptic Gregorian date, month 1 to 12.
qint64 daysFromCivil(qint64 year, qint64 month, qint64 day)
{
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The field order of the setters: the first argument of setFullYear is field 0, of
// setMilliseconds field 6.
enum Field { Year, Month, Day, Hours, Minutes, Seconds, Milliseconds, FieldCount };

struct Fields
{
    double field[FieldCount];
    double weekDay; // Sunday 0
};

// The calendar fields of a finite time value read as UTC.
Fields splitTime(double t)
{
    const double dayNumber = std::floor(t / msPerDay);
    const qint64 msInDay = qint64(t - dayNumber * msPerDay);
    qint64 z = qint64(dayNumber) + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra
            = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const qint64 month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const qint64 year = yearOfEra + era * 400 + (month <= 2);

    Fields fields;
    fields.field[Year] = double(year);
    fields.field[Month] = double(month - 1);
    fields.field[Day] = double(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    fields.field[Hours] = double(msInDay / 3600000);
    fields.field[Minutes] = double(msInDay / 60000 % 60);
    fields.field[Seconds] = double(msInDay / 1000 % 60);
    fields.field[Milliseconds] = double(msInDay % 1000);
    const qint64 weekDay = (qint64(dayNumber) + 4) % 7; // 1 January 1970 was a Thursday
    fields.weekDay = double(weekDay < 0 ? weekDay + 7 : weekDay);
    return fields;
}

// The time value the fields name, read as UTC; months and days past their ends roll over
// into the next ones, as do hours, minutes and seconds.
double joinFields(const double *field)
{
    for (int i = 0; i < FieldCount; ++i) {
        if (!std::isfinite(field[i]))
            return nan();
    }
    const double month = std::trunc(field[Month]);
    const double year = std::trunc(field[Year]) + std::floor(month / 12);
    if (std::fabs(year) > maxYear || std::fabs(field[Day]) > maxYear * 366)
        return nan();
    const double monthInYear = month - std::floor(month / 12) * 12;
    const double days = double(daysFromCivil(qint64(year), qint64(monthInYear) + 1, 1))
                        + std::trunc(field[Day]) - 1;
    // The date fields are truncated, the time fields floored (MakeTime).
    const double time = std::floor(field[Hours]) * 3600000.0 + std::floor(field[Minutes]) * 60000.0
                        + std::floor(field[Seconds]) * 1000.0 + std::floor(field[Milliseconds]);
    return days * msPerDay + time;
}

Fields fieldsOf(double t, bool local)
{
    return splitTime(local ? t + localOffset(t) : t);
}

double timeOf(const double *field, bool local)
{
    const double t = joinFields(field);
    return timeClip(local ? localToUtc(t) : t);
}

double timeValue(const ESObject *object)
{
    return object->value.isNumber() ? object->value.number : nan();
}

QString dateText(double t, int id)
{
    if (!isDateValue(t))
        return QStringLiteral("Invalid Date");
    const QDateTime dateTime = QDateTime::fromMSecsSinceEpoch(
            qint64(std::floor(t)), id == ToUTCString ? Qt::UTC : Qt::LocalTime);
    switch (id) {
    case ToDateString:
    case ToLocaleDateString:
        return dateTime.date().toString(Qt::TextDate);
    case ToTimeString:
    case ToLocaleTimeString:
        return dateTime.time().toString(Qt::TextDate);
    default:
        return dateTime.toString(Qt::TextDate);
    }
}

// A getter: the field of the time value, from the local fields for an odd id and from the
// UTC ones for an even id.
double getField(double t, int id)
{
    if (!isDateValue(t))
        return nan();
    const int index = (id - GetFullYear) / 2;
    const Fields fields = fieldsOf(t, (id - GetFullYear) % 2 == 0);
    static const int order[] = {Year, Month, Day, -1, Hours, Minutes, Seconds, Milliseconds};
    return order[index] < 0 ? fields.weekDay : fields.field[order[index]];
}

// A setter: the given arguments replace the fields from the one the setter names on; the
// fields no argument reaches are kept.
double setFields(ESContext *context, double t, int id, int argumentCount, const ESValue *arguments)
{
    static const struct
    {
        int first;
        int count;
    } setters[] = {{Milliseconds, 1},
                   {Seconds, 2},
                   {Minutes, 3},
                   {Hours, 4},
                   {Day, 1},
                   {Month, 2},
                   {Year, 3}};
    const int pair = (id - SetMilliseconds) / 2;
    const bool local = (id - SetMilliseconds) % 2 == 0;
    const int first = setters[pair].first;
    const int given = std::min(argumentCount, setters[pair].count);
    double replaced[FieldCount];
    for (int i = 0; i < given; ++i)
        replaced[i] = numberValue(context, arguments[i]);
    // Only the year can be set on an invalid date; it starts from the first instant of 1970.
    if (!isDateValue(t)) {
        if (first != Year)
            return nan();
        t = local ? localToUtc(0) : 0;
    }
    Fields fields = fieldsOf(t, local);
    for (int i = 0; i < given; ++i)
        fields.field[first + i] = replaced[i];
    if (given == 0)
        fields.field[first] = nan();
    return timeOf(fields.field, local);
}

} // namespace

ESNativeDate::ESNativeDate()
    : ESClass("Date")
{}

ESNativeDate::~ESNativeDate() = default;

void ESNativeDate::call(ESContext *context,
                        ESObject *function,
                        ESObject *thisObject,
                        int argumentCount,
                        ESValue *arguments)
{
    const int id = function->nativeId;
    if (id <= Constructor || id > ToUTCString)
        context->throwError(context->errorClass(), QStringLiteral("bad signature in builtin call"));
    const bool isDate = thisObject && thisObject->objectClass == this && !thisObject->callRecord;
    // The offset does not need a date: for any other this, and for an invalid date, it is
    // the offset now.
    if (id == GetTimezoneOffset) {
        const double t = isDate ? timeValue(thisObject) : nan();
        const double at = isDateValue(t) ? t : double(QDateTime::currentMSecsSinceEpoch());
        // Minutes to add to local time to reach UTC: east of Greenwich is negative.
        arguments[0] = ESValue::fromNumber(-localOffset(at) / 60000.0);
        return;
    }
    // setTime would store a time value in any object; it requires a Date like every other
    // method, so that it never replaces the internal value of a wrapper or a function.
    if (!isDate)
        context->throwError(context->typeErrorClass(), QStringLiteral("Date object required"));
    const double t = timeValue(thisObject);

    if ((id >= ToString && id <= ToLocaleTimeString) || id == ToUTCString) {
        arguments[0] = ESValue::fromString(internString(dateText(t, id)));
        return;
    }
    double result = nan();
    if (id == ValueOf || id == GetTime) {
        result = t;
    } else if (id >= GetFullYear && id <= GetUTCMilliseconds) {
        result = getField(t, id);
    } else if (id == SetTime) {
        result = timeClip(argumentCount > 0 ? numberValue(context, arguments[0]) : nan());
        thisObject->value = ESValue::fromNumber(result);
    } else {
        result = setFields(context, t, id, argumentCount, arguments);
        thisObject->value = ESValue::fromNumber(result);
    }
    arguments[0] = ESValue::fromNumber(result);
}

ESObject *ESNativeDate::construct(ESContext *context,
                                  ESObject *function,
                                  int argumentCount,
                                  ESValue *arguments)
{
    if (function->nativeId != Constructor)
        context->throwError(context->errorClass(),
                            QStringLiteral("bad signature in builtin construct"));
    double t = nan();
    if (argumentCount == 0) {
        t = double(QDateTime::currentMSecsSinceEpoch());
    } else if (argumentCount == 1) {
        ESValue value = arguments[0];
        if (value.isObject() && value.object && value.object->objectClass == this) {
            t = timeValue(value.object);
        } else {
            context->toPrimitive(value, ESHintNone);
            // There is no parsing of date texts: a text gives an invalid date.
            if (!value.isString())
                t = timeClip(numberValue(context, value));
        }
    } else {
        double field[FieldCount] = {0, 0, 1, 0, 0, 0, 0};
        // The year is the year given, two digits too.
        for (int i = 0; i < std::min(argumentCount, int(FieldCount)); ++i)
            field[i] = numberValue(context, arguments[i]);
        t = timeOf(field, true);
    }
    ESObject *object = context->newObjectWith(context->datePrototype(), this);
    object->value = ESValue::fromNumber(t);
    return object;
}

void installDateClass(ESContext *context)
{
    ESObject *prototype = context->datePrototype();
    prototype->value = ESValue::fromNumber(nan());
    prototype->appendProperty(
            standardNames().length, ReadOnly | DontEnum | DontDelete, ESValue::fromNumber(7));
    ESClass *dateClass = context->dateClass();
    defineNativeConstructor(
            context,
            ESNativeFunctionSpec(QStringLiteral("Date"), QStringLiteral("Date"), 1, Constructor),
            prototype,
            dateClass);
    static const struct
    {
        const char *name;
        int length;
    } methods[] = {{"toString", 0},
                   {"toDateString", 0},
                   {"toTimeString", 0},
                   {"toLocaleString", 0},
                   {"toLocaleDateString", 0},
                   {"toLocaleTimeString", 0},
                   {"valueOf", 0},
                   {"getTime", 0},
                   {"getFullYear", 0},
                   {"getUTCFullYear", 0},
                   {"getMonth", 0},
                   {"getUTCMonth", 0},
                   {"getDate", 0},
                   {"getUTCDate", 0},
                   {"getDay", 0},
                   {"getUTCDay", 0},
                   {"getHours", 0},
                   {"getUTCHours", 0},
                   {"getMinutes", 0},
                   {"getUTCMinutes", 0},
                   {"getSeconds", 0},
                   {"getUTCSeconds", 0},
                   {"getMilliseconds", 0},
                   {"getUTCMilliseconds", 0},
                   {"getTimezoneOffset", 0},
                   {"setTime", 1},
                   {"setMilliseconds", 1},
                   {"setUTCMilliseconds", 1},
                   {"setSeconds", 2},
                   {"setUTCSeconds", 2},
                   {"setMinutes", 2},
                   {"setUTCMinutes", 3},
                   {"setHours", 4},
                   {"setUTCHours", 4},
                   {"setDate", 1},
                   {"setUTCDate", 1},
                   {"setMonth", 2},
                   {"setUTCMonth", 2},
                   {"setFullYear", 3},
                   {"setUTCFullYear", 3},
                   {"toUTCString", 0}};
    int id = ToString;
    for (const auto &method : methods) {
        const QString name = QString::fromLatin1(method.name);
        ESObject *function = defineNativeFunction(
                context,
                prototype,
                ESNativeFunctionSpec(
                        name, QStringLiteral("Date.prototype.") + name, method.length, id++),
                context->functionPrototype(),
                dateClass);
        // The setters keep every field that no argument reaches, so they must see how many
        // arguments were really given: no padding with undefined.
        function->callRecord->parameterCount = 0;
    }
}
