// The whole-character length cap of line edits (see controls/LineEditLimit.h).
#include "controls/LineEditLimit.h"

#include "foundation/QivUtil.h"

#include <QLineEdit>
#include <algorithm>

TWholeLengthValidator::TWholeLengthValidator(int MaxLength, QLineEdit* Edit)
    : QValidator(Edit), FMaxLength(qMax(MaxLength, 0)), FLastText(Edit->text()) {
  // The box emits textChanged after the validator has passed the change, so FLastText is the
  // earlier text while a change is validated.
  connect(Edit, &QLineEdit::textChanged, this, [this](const QString& Text) { FLastText = Text; });
}

QValidator::State TWholeLengthValidator::validate(QString& Input, int& Pos) const {
  if (Input.size() <= FMaxLength) return Acceptable;
  // The new part lies between what the change kept of the old text's start and of its end; the
  // caret stands after it.
  const qsizetype size = Input.size();
  const qsizetype caret = std::clamp<qsizetype>(Pos, 0, size);
  const qsizetype common = qMin(size, FLastText.size());
  qsizetype suffix = 0;
  while (suffix < common && suffix < size - caret &&
         Input.at(size - 1 - suffix) == FLastText.at(FLastText.size() - 1 - suffix))
    ++suffix;
  qsizetype prefix = 0;
  while (prefix < common - suffix && Input.at(prefix) == FLastText.at(prefix)) ++prefix;
  const QString added = Input.mid(prefix, size - prefix - suffix);
  const QString kept = LeftWhole(added, FMaxLength - prefix - suffix);
  if (kept.size() == added.size()) return Acceptable;  // an old text over the cap stays as it was
  Input = Input.left(prefix) + kept + Input.right(suffix);
  Pos = int(prefix + kept.size());
  return Acceptable;
}

void TWholeLengthValidator::SetMaxLength(int Value) { FMaxLength = qMax(Value, 0); }

void SetWholeMaxLength(QLineEdit* Edit, int MaxLength) {
  auto* limit = Edit->findChild<TWholeLengthValidator*>(QString(), Qt::FindDirectChildrenOnly);
  if (limit)
    limit->SetMaxLength(MaxLength);
  else
    limit = new TWholeLengthValidator(MaxLength, Edit);
  Edit->setValidator(limit);
}

int WholeMaxLength(const QLineEdit* Edit) {
  const auto* limit = qobject_cast<const TWholeLengthValidator*>(Edit->validator());
  return limit ? limit->MaxLength() : 0;
}
