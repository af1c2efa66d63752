#pragma once

class QObject;
class TextLogWidget;

// The two views of a comparison scroll together and never both show a selection. The
// owner connects each view's contentsMoving and selectionChanged to its own slots and calls
// these with the sender; the partner is the left view when the right one sent, otherwise the
// right one, and it is changed with its signals blocked so that nothing echoes back.
namespace LinkedViews {

// Moves the partner to the contents position the sender is moving to and repaints both.
void follow(const QObject *sender, TextLogWidget *left, TextLogWidget *right, int column, int line);
// Empties the partner's selection.
void clearPartnerSelection(const QObject *sender, TextLogWidget *left, TextLogWidget *right);

} // namespace LinkedViews
