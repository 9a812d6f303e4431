#pragma once
// A length cap for the program's line edits that keeps whole characters. QLineEdit's own maxLength
// counts UTF-16 units and cuts typed, pasted or dropped text there, which can leave half of a
// surrogate pair or a letter without its combining marks; `TWholeLengthValidator` cuts the new part
// at a whole character instead (LeftWhole, foundation/QivUtil.h). Used by the data sheet's frames
// and the dialogs' capped boxes.

#include <QString>
#include <QValidator>

class QLineEdit;

class TWholeLengthValidator : public QValidator {
  Q_OBJECT

 public:
  // Follows `Edit`'s text to know, at each change, which part of the text is new.
  TWholeLengthValidator(int MaxLength, QLineEdit* Edit);

  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);  // a text already longer stays until it is changed
  // Always Acceptable. A text longer than the cap has its new part cut to the room left, at a whole
  // character, with the caret after what was kept; the text the box had before is never cut.
  State validate(QString& Input, int& Pos) const override;

 private:
  int FMaxLength;
  QString FLastText;  // the box's text before the change being validated
};

// Caps `Edit` at `MaxLength` UTF-16 units (the stored column's width) at whole characters: the
// replacement for QLineEdit::setMaxLength (the box's own maxLength stays unlimited). Takes the
// place of any other validator the box had; a second call changes the cap.
void SetWholeMaxLength(QLineEdit* Edit, int MaxLength);
// The cap set by SetWholeMaxLength; 0 when the box has none.
int WholeMaxLength(const QLineEdit* Edit);
