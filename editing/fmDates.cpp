// The dates frame: building, filling, the age texts, the conversions and saving.
#include "editing/fmDates.h"

#include "controls/LineEditLimit.h"
#include "controls/WubControls.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fDateApproach.h"
#include "editing/uCalendarFields.h"
#include "editing/uDateEstimate.h"
#include "foundation/KeyboardLayout.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

using Tr::_;

// SavePart shows this warning when a birth/death conflict keeps the dates from being written. It
// is read with fromUtf8.
const char* const kDateConflictWarning = "لم يتم حفظ بيانات التواريخ لوجود تعارض بينها.";

namespace {

// This is used as the place boxes' maximum text length through SetWholeMaxLength, not as a pixel
// width.
constexpr int kPlaceWidth = 100;
// The pixel width of each date box and of the day/month/year hint above them, so the two line up.
constexpr int kDateFieldWidth = 130;

// The before-era flag travels in the sign: Signed(Ymd, true) gives -Ymd, and Signed(Ymd, false)
// gives Ymd unchanged.
int Signed(int Ymd, bool BeforeEra) { return BeforeEra ? -Ymd : Ymd; }

// Zero means no date and gives an empty box. The sign is dropped because the era shows in the
// check box beside the field.
QString FieldTextOf(int Ymd) { return Ymd == 0 ? QString() : YmdToText(qAbs(Ymd), QLatin1Char('-')); }

using TDateFields = TframDates::TDateFields;

// Only the two places and the dead flag are passed to TakeEditedFields. SavePart uses this alone
// when a conflict keeps the dates pending.
void TakeEditedPlaces(TDateFields& Target, const TDateFields& Loaded, const TDateFields& Edited) {
  TakeEditedFields(Target.dates, Loaded.dates, Edited.dates, &TPersonDates::place_of_birth,
                   &TPersonDates::place_of_death);
  TakeEditedFields(Target, Loaded, Edited, &TDateFields::is_dead);
}

// Adds the four date columns to the places and the flag, so this covers every column the frame
// writes.
void TakeEditedDates(TDateFields& Target, const TDateFields& Loaded, const TDateFields& Edited) {
  TakeEditedFields(Target.dates, Loaded.dates, Edited.dates, &TPersonDates::date_of_birth_g,
                   &TPersonDates::date_of_birth_h, &TPersonDates::date_of_death_g, &TPersonDates::date_of_death_h);
  TakeEditedPlaces(Target, Loaded, Edited);
}

TDateFields StoredDateFields(const TPerson& Person) {
  TDateFields fields;
  fields.dates = {Person.date_of_birth_g, Person.date_of_birth_h, Person.date_of_death_g, Person.date_of_death_h,
                  Person.place_of_birth,  Person.place_of_death};
  fields.is_dead = Person.is_dead;
  return fields;
}

// The stored person with the frame's columns set from Fields, as WritePersonDates writes them.
TPerson WithDateFields(TPerson Person, const TDateFields& Fields) {
  Person.date_of_birth_g = Fields.dates.date_of_birth_g;
  Person.date_of_birth_h = Fields.dates.date_of_birth_h;
  Person.date_of_death_g = Fields.dates.date_of_death_g;
  Person.date_of_death_h = Fields.dates.date_of_death_h;
  Person.place_of_birth = Fields.dates.place_of_birth;
  Person.place_of_death = Fields.dates.place_of_death;
  Person.is_dead = Fields.is_dead;
  return Person;
}

}  // namespace

// Controls must exist before TranslateFrame sets their texts. The final LoadPart with an empty id
// starts the frame blank with the death rows hidden.
TframDates::TframDates(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("framDates"));
  KeyboardLayout1 = new TKeyboardLayout(this);
  BuildControls();
  TranslateFrame();
  LoadPart(QString());
}

// The box reads left to right in either language and takes at most 16 characters. The event filter
// gives it its focus handling. textEdited fires only on the user's typing, never on setText, so
// fills do not mark the frame changed.
QLineEdit* TframDates::AddDateEdit(QWidget* Parent, const char* Name) {
  auto* edit = new QLineEdit(Parent);
  edit->setObjectName(QString::fromLatin1(Name));
  edit->setLayoutDirection(Qt::LeftToRight);
  edit->setAlignment(Qt::AlignLeft);
  SetWholeMaxLength(edit, 16);
  edit->setFixedWidth(kDateFieldWidth);
  edit->installEventFilter(this);
  connect(edit, &QLineEdit::textEdited, this, [this, edit] {
    Typed({edit});
    UpdateAgeTexts();
  });
  return edit;
}

// clicked fires for the user's click but not for setChecked, so fills and conversions that set the
// box do not count as typing here.
QCheckBox* TframDates::AddEraBox(QWidget* Parent, const char* Name) {
  auto* box = new QCheckBox(Parent);
  box->setObjectName(QString::fromLatin1(Name));
  connect(box, &QCheckBox::clicked, this, [this, box] {
    Typed({box});
    UpdateAgeTexts();
  });
  return box;
}

namespace {

// The columns shared by the birth and the death rows: caption, date field, before-era box,
// convert button, then the free space.
enum TDateColumn { dcCaption, dcField, dcEra, dcConvert, dcRest, dcCount };

// Both panels use the same five columns. The expanding spacer in dcRest takes the spare width, so
// the field, era box and button keep their sizes.
void AddDateRow(QGridLayout* Grid, int Row, QLabel* Caption, QLineEdit* Field, QCheckBox* Era, QPushButton* Convert) {
  Grid->addWidget(Caption, Row, dcCaption);
  Grid->addWidget(Field, Row, dcField);
  Grid->addWidget(Era, Row, dcEra);
  Grid->addWidget(Convert, Row, dcConvert);
  Grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), Row, dcRest);
}

void AddPlaceRow(QGridLayout* Grid, int Row, QLabel* Caption, QLineEdit* Place) {
  Grid->addWidget(Caption, Row, dcCaption);
  // The span is dcCount - dcField = 5 - 1 = 4 columns. The place box therefore runs under the
  // field, the era box, the button and the free space.
  Grid->addWidget(Place, Row, dcField, 1, dcCount - dcField);
}

// No margins, so both panels' grids start at the same x. Together with AlignDateColumns this lines
// up the death rows under the birth rows.
QGridLayout* DateGrid(QWidget* Panel) {
  auto* grid = new QGridLayout(Panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(dcRest, 1);
  return grid;
}

}  // namespace

void TframDates::BuildControls() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 4, 6, 4);
  column->setSpacing(2);
  const QIcon convertIcon = style()->standardIcon(QStyle::SP_BrowserReload);
  // NoFocus means clicking a convert button leaves the focus in the date box, so no focus-out
  // reformats it mid-conversion.
  const auto convertButton = [&](QWidget* parent, const char* name, bool death, bool toHijri) {
    auto* button = new QPushButton(convertIcon, QString(), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(button, &QPushButton::clicked, this, [this, death, toHijri] { ConvertDate(death, toHijri); });
    return button;
  };

  pnlBirthData = new QWidget(this);
  pnlBirthData->setObjectName(QStringLiteral("pnlBirthData"));
  // The birth panel's focus-out restores the language's keyboard layout and refreshes the age
  // texts, as it does for a date box.
  pnlBirthData->installEventFilter(this);
  auto* birth = DateGrid(pnlBirthData);
  // The hint lies left to right over the day, month and year of the date fields below it, in
  // either reading direction.
  auto* hint = new QWidget(pnlBirthData);
  hint->setLayoutDirection(Qt::LeftToRight);
  hint->setFixedWidth(kDateFieldWidth);
  auto* parts = new QHBoxLayout(hint);
  parts->setContentsMargins(0, 0, 0, 0);
  lbl_Day = new QLabel(hint);
  lbl_Month = new QLabel(hint);
  lbl_Year = new QLabel(hint);
  // Grey through the palette: a style sheet would give the labels a font of its own, without the
  // font that draws the loaded language's letters joined.
  QPalette grey = palette();
  grey.setColor(QPalette::WindowText, QColor(0x70, 0x70, 0x70));
  for (QLabel* label : {lbl_Day, lbl_Month, lbl_Year}) {
    label->setPalette(grey);
    parts->addWidget(label);
  }
  parts->addStretch();
  lbl_Day->setObjectName(QStringLiteral("lbl_Day"));
  lbl_Month->setObjectName(QStringLiteral("lbl_Month"));
  lbl_Year->setObjectName(QStringLiteral("lbl_Year"));
  // The birth grid has five rows: the hint in row 0, Gregorian in row 1, Hijri in row 2, the place
  // in row 3, and the commands in row 4. The death grid has no hint, so its rows start at 0.
  birth->addWidget(hint, 0, dcField);
  lblBirth_G = new QLabel(pnlBirthData);
  txtDate_of_Birth_G = AddDateEdit(pnlBirthData, "txtDate_of_Birth_G");
  chkNegativ_BG = AddEraBox(pnlBirthData, "chkNegativ_BG");
  bt_Birth_G_to_H = convertButton(pnlBirthData, "bt_Birth_G_to_H", false, true);
  lblBirth_H = new QLabel(pnlBirthData);
  txtDate_of_Birth_H = AddDateEdit(pnlBirthData, "txtDate_of_Birth_H");
  chkNegativ_BH = AddEraBox(pnlBirthData, "chkNegativ_BH");
  bt_Birth_H_to_G = convertButton(pnlBirthData, "bt_Birth_H_to_G", false, false);
  lblPlace_of_Birth = new QLabel(pnlBirthData);
  txtPlace_of_Birth = new QLineEdit(pnlBirthData);
  txtPlace_of_Birth->setObjectName(QStringLiteral("txtPlace_of_Birth"));
  SetWholeMaxLength(txtPlace_of_Birth, kPlaceWidth);
  AddDateRow(birth, 1, lblBirth_G, txtDate_of_Birth_G, chkNegativ_BG, bt_Birth_G_to_H);
  AddDateRow(birth, 2, lblBirth_H, txtDate_of_Birth_H, chkNegativ_BH, bt_Birth_H_to_G);
  AddPlaceRow(birth, 3, lblPlace_of_Birth, txtPlace_of_Birth);
  chkIsDead = new QCheckBox(pnlBirthData);
  chkIsDead->setObjectName(QStringLiteral("chkIsDead"));
  bt_Show_Death_Data = new QPushButton(pnlBirthData);
  bt_Show_Death_Data->setObjectName(QStringLiteral("bt_Show_Death_Data"));
  bt_Calc_Date = new QPushButton(pnlBirthData);
  bt_Calc_Date->setObjectName(QStringLiteral("bt_Calc_Date"));
  auto* commands = new QHBoxLayout;
  commands->addWidget(chkIsDead);
  commands->addStretch();
  commands->addWidget(bt_Show_Death_Data);
  commands->addWidget(bt_Calc_Date);
  birth->addLayout(commands, 4, dcCaption, 1, dcCount);
  column->addWidget(pnlBirthData);

  pnlDeathData = new QWidget(this);
  pnlDeathData->setObjectName(QStringLiteral("pnlDeathData"));
  auto* death = DateGrid(pnlDeathData);
  lblDeath_G = new QLabel(pnlDeathData);
  txtDate_of_Death_G = AddDateEdit(pnlDeathData, "txtDate_of_Death_G");
  chkNegativ_DG = AddEraBox(pnlDeathData, "chkNegativ_DG");
  bt_Death_G_to_H = convertButton(pnlDeathData, "bt_Death_G_to_H", true, true);
  lblDeath_H = new QLabel(pnlDeathData);
  txtDate_of_Death_H = AddDateEdit(pnlDeathData, "txtDate_of_Death_H");
  chkNegativ_DH = AddEraBox(pnlDeathData, "chkNegativ_DH");
  bt_Death_H_to_G = convertButton(pnlDeathData, "bt_Death_H_to_G", true, false);
  lblPlace_of_Dead = new QLabel(pnlDeathData);
  txtPlace_of_Dead = new QLineEdit(pnlDeathData);
  txtPlace_of_Dead->setObjectName(QStringLiteral("txtPlace_of_Dead"));
  SetWholeMaxLength(txtPlace_of_Dead, kPlaceWidth);
  AddDateRow(death, 0, lblDeath_G, txtDate_of_Death_G, chkNegativ_DG, bt_Death_G_to_H);
  AddDateRow(death, 1, lblDeath_H, txtDate_of_Death_H, chkNegativ_DH, bt_Death_H_to_G);
  AddPlaceRow(death, 2, lblPlace_of_Dead, txtPlace_of_Dead);
  column->addWidget(pnlDeathData);

  lblBirthSince = new QLabel(this);
  lbllived = new QLabel(this);
  lblDeathSince = new QLabel(this);
  lbl_Error = new QLabel(this);
  lbl_Error->setStyleSheet(QStringLiteral("color: #C00000"));
  for (QLabel* label : {lblBirthSince, lbllived, lblDeathSince, lbl_Error}) column->addWidget(label);
  column->addStretch();  // space the host gives beyond the rows shown stays below them

  for (QLineEdit* place : {txtPlace_of_Birth, txtPlace_of_Dead})
    connect(place, &QLineEdit::textEdited, this, [this, place] {
      Typed({place});
      UpdateAgeTexts();
    });
  connect(chkIsDead, &QCheckBox::clicked, this, [this] { Typed({chkIsDead}); });
  // A person marked dead shows the death rows at once; unmarked, they go when they hold nothing.
  connect(chkIsDead, &QCheckBox::toggled, this, [this](bool dead) {
    if (dead) pnlDeathData->show();
  });
  // Hiding is tied to the user's click only. When ShowFields or Fill unchecks the box, the death
  // panel stays until its visibility is set explicitly.
  connect(chkIsDead, &QCheckBox::clicked, this, [this](bool dead) {
    if (!dead && DeathRowsEmpty()) pnlDeathData->hide();
  });
  connect(bt_Calc_Date, &QPushButton::clicked, this, &TframDates::CalculateDates);
  // The button flips the panel whatever the dead box holds.
  connect(bt_Show_Death_Data, &QPushButton::clicked, this,
          [this] { pnlDeathData->setVisible(pnlDeathData->isHidden()); });
}

void TframDates::TranslateFrame() {
  // With English texts, "Birth Date" and "Gregorian" give "Birth Date (Gregorian):".
  const auto dateCaption = [](const QString& event, const QString& calendar) -> QString {
    return event + QStringLiteral(" (") + calendar + QStringLiteral("):");
  };
  lblBirth_G->setText(dateCaption(_("Birth Date"), _("Gregorian")));
  lblBirth_H->setText(dateCaption(_("Birth Date"), _("Hijri")));
  lblDeath_G->setText(dateCaption(_("Death Date"), _("Gregorian")));
  lblDeath_H->setText(dateCaption(_("Death Date"), _("Hijri")));
  lblPlace_of_Birth->setText(_("Birth Place") + QLatin1Char(':'));
  lblPlace_of_Dead->setText(_("Death Place") + QLatin1Char(':'));
  for (QCheckBox* box : {chkNegativ_BG, chkNegativ_DG}) box->setText(_("B.c"));
  for (QCheckBox* box : {chkNegativ_BH, chkNegativ_DH}) box->setText(_("B.h"));
  for (QPushButton* button : {bt_Birth_G_to_H, bt_Death_G_to_H}) button->setToolTip(_("Calculate Hijri Date"));
  for (QPushButton* button : {bt_Birth_H_to_G, bt_Death_H_to_G}) button->setToolTip(_("Calculate Gregorian Date"));
  chkIsDead->setText(_("Deceased"));
  bt_Calc_Date->setText(_("Date Calculator") + QStringLiteral(".."));
  bt_Show_Death_Data->setText(_("Other Data"));
  bt_Show_Death_Data->setToolTip(_("Show/Hide Other Data"));
  lbl_Day->setText(_("Day"));
  lbl_Month->setText(_("Month"));
  lbl_Year->setText(_("Year"));
  // Caption widths change with the language, so the columns are aligned again after the texts are
  // set.
  AlignDateColumns();
  UpdateAgeTexts();  // the age texts under the dates, in the new language
}

// The death rows line up under the birth rows: both grids get the widest caption and era box.
void TframDates::AlignDateColumns() {
  // The widest of all six captions and all four era boxes becomes the minimum width in both grids.
  // A long death caption therefore also widens the birth column.
  int caption = 0;
  for (QLabel* label : {lblBirth_G, lblBirth_H, lblPlace_of_Birth, lblDeath_G, lblDeath_H, lblPlace_of_Dead})
    caption = qMax(caption, label->sizeHint().width());
  int era = 0;
  for (QCheckBox* box : {chkNegativ_BG, chkNegativ_BH, chkNegativ_DG, chkNegativ_DH})
    era = qMax(era, box->sizeHint().width());
  for (QWidget* panel : {pnlBirthData, pnlDeathData}) {
    // The cast relies on DateGrid having given each panel a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(panel->layout());
    grid->setColumnMinimumWidth(dcCaption, caption);
    grid->setColumnMinimumWidth(dcEra, era);
  }
}

// Only the id is set on FPerson here; Fill shows the dates FPerson already holds. FLoaded, what
// the boxes show after the fill, is the baseline against which edits are measured.
void TframDates::LoadPart(const QString& PersonId) {
  FPersonId = PersonId;
  FPerson.person_id = PersonId;
  Fill();
  FLoaded = ShownFields();
  FStored = TrimText(PersonId).isEmpty() ? TDateFields() : StoredDateFields(FPerson);
  FChanged = false;
}

// The method returns silently when there is no person or the read yields no id.
// ShowStoredKeepingEdits reports whether edits are still pending. The frame stays changed only if
// it was changed and either edits remain or a box still holds text that makes no date.
void TframDates::ReloadStored(bool StoredWins) {
  TPerson stored;
  if (TrimText(FPersonId).isEmpty()) return;
  ReadPerson(FPersonId, stored);
  if (TrimText(stored.person_id).isEmpty()) return;
  const bool pending = ShowStoredKeepingEdits(
      StoredDateFields(stored), FStored, FLoaded, StoredWins, [this] { return ShownFields(); },
      [this](const TDateFields& fields) { ShowFields(fields); }, TakeEditedDates);
  // A stored dead person opens the death rows; this never hides them.
  if (stored.is_dead) pnlDeathData->setVisible(true);
  FChanged = FChanged && (pending || !UnreadableDateRows().isEmpty());
}

// Each box's modified flag is reset, so UnreadableDateRows does not count text left from the
// previous person. ShowFields sets FFilling again for its own changes.
void TframDates::Fill() {
  FFilling = true;
  for (QLabel* label : {lblBirthSince, lblDeathSince, lbllived}) {
    label->clear();
    label->hide();
  }
  for (QLineEdit* edit : {txtDate_of_Birth_G, txtDate_of_Birth_H, txtDate_of_Death_G, txtDate_of_Death_H,
                          txtPlace_of_Birth, txtPlace_of_Dead}) {
    edit->clear();
    edit->setModified(false);
  }
  for (QCheckBox* box : {chkNegativ_BG, chkNegativ_BH, chkNegativ_DG, chkNegativ_DH, chkIsDead})
    box->setChecked(false);
  lbl_Error->clear();
  FFilling = false;
  const bool shown = !TrimText(FPersonId).isEmpty();
  if (shown) ShowFields(StoredDateFields(FPerson));
  pnlDeathData->setVisible(shown && FPerson.is_dead);
}

TframDates::TDateFields TframDates::ShownFields() const {
  const TLifeDates dates = FieldDates(true);
  TDateFields fields;
  fields.dates = {dates.BirthG, dates.BirthH, dates.DeathG, dates.DeathH, txtPlace_of_Birth->text(),
                  txtPlace_of_Dead->text()};
  fields.is_dead = chkIsDead->isChecked();
  return fields;
}

// Each field whose shown value differs is set, so a field the user types in keeps its text.
void TframDates::ShowFields(const TDateFields& Fields) {
  FFilling = true;
  const TDateFields shown = ShownFields();
  // The comparison uses signed values. If the stored value is -X and the box shows X unticked, the
  // text is rewritten and the box ticked. Equal values leave the box and its cursor untouched.
  const auto put = [](int ymd, int shownYmd, QLineEdit* edit, QCheckBox* box) {
    if (ymd == shownYmd) return;
    edit->setText(FieldTextOf(ymd));
    box->setChecked(ymd < 0);
  };
  put(Fields.dates.date_of_birth_g, shown.dates.date_of_birth_g, txtDate_of_Birth_G, chkNegativ_BG);
  put(Fields.dates.date_of_birth_h, shown.dates.date_of_birth_h, txtDate_of_Birth_H, chkNegativ_BH);
  put(Fields.dates.date_of_death_g, shown.dates.date_of_death_g, txtDate_of_Death_G, chkNegativ_DG);
  put(Fields.dates.date_of_death_h, shown.dates.date_of_death_h, txtDate_of_Death_H, chkNegativ_DH);
  ShowEditText(txtPlace_of_Birth, Fields.dates.place_of_birth);
  ShowEditText(txtPlace_of_Dead, Fields.dates.place_of_death);
  // Setting the dead box here fires toggled, which opens the death rows. FFilling keeps this from
  // marking the frame changed.
  chkIsDead->setChecked(Fields.is_dead);
  UpdateAgeTexts();
  FFilling = false;
}

// Without the era boxes every value keeps its parsed sign; the conflict test uses that form.
// Gregorian text is read with TextToYmd and Hijri with the looser TextToYmdLoose.
TLifeDates TframDates::FieldDates(bool WithEraBoxes) const {
  TLifeDates dates;
  dates.BirthG = Signed(TextToYmd(txtDate_of_Birth_G->text()), WithEraBoxes && chkNegativ_BG->isChecked());
  dates.BirthH = Signed(TextToYmdLoose(txtDate_of_Birth_H->text()), WithEraBoxes && chkNegativ_BH->isChecked());
  dates.DeathG = Signed(TextToYmd(txtDate_of_Death_G->text()), WithEraBoxes && chkNegativ_DG->isChecked());
  dates.DeathH = Signed(TextToYmdLoose(txtDate_of_Death_H->text()), WithEraBoxes && chkNegativ_DH->isChecked());
  return dates;
}

// Each row ties a box to its stored column and calendar. SavePart and UnsavedText copy columns
// through the member pointer.
QList<TframDates::TDateRow> TframDates::DateRows() const {
  return {{txtDate_of_Birth_G, &TPersonDates::date_of_birth_g, TDateCalendar::Gregorian},
          {txtDate_of_Birth_H, &TPersonDates::date_of_birth_h, TDateCalendar::Hijri},
          {txtDate_of_Death_G, &TPersonDates::date_of_death_g, TDateCalendar::Gregorian},
          {txtDate_of_Death_H, &TPersonDates::date_of_death_h, TDateCalendar::Hijri}};
}

// Only what the user typed counts: a stored value the frame shows is never refused.
QList<TframDates::TDateRow> TframDates::UnreadableDateRows() const {
  QList<TDateRow> rows;
  for (const TDateRow& row : DateRows())
    if (row.Field->isModified() && !ReadDateText(row.Field->text(), row.Calendar).Valid) rows.append(row);
  return rows;
}

QList<QLineEdit*> TframDates::UnreadableDateFields() const {
  QList<QLineEdit*> fields;
  for (const TDateRow& row : UnreadableDateRows()) fields.append(row.Field);
  return fields;
}

// The "unreadable" property records the current mark, so the style sheet and tooltip are reset
// only when the mark flips.
void TframDates::MarkUnreadableFields() {
  const QList<QLineEdit*> unreadable = UnreadableDateFields();
  for (const TDateRow& row : DateRows()) {
    const bool marked = unreadable.contains(row.Field);
    if (row.Field->property("unreadable").toBool() == marked) continue;
    row.Field->setProperty("unreadable", marked);
    row.Field->setStyleSheet(marked ? QStringLiteral("QLineEdit { background-color: #ffd7d7; }") : QString());
    row.Field->setToolTip(marked ? _("Type the date as day-month-year, for example 25-03-1950.") : QString());
  }
}

void TframDates::UpdateAgeTexts() {
  MarkUnreadableFields();
  for (QLabel* label : {lblBirthSince, lblDeathSince, lbllived}) label->clear();
  const TLifeDates plain = FieldDates(false);  // the conflict test ignores the before-era boxes
  switch (FindDateConflict(plain)) {
    case TDateConflict::Gregorian: lbl_Error->setText(_("Gregorian Dates: Birth date greater than death date.")); break;
    case TDateConflict::Hijri: lbl_Error->setText(_("Hijri Dates: Birth date greater than death date.")); break;
    case TDateConflict::None: lbl_Error->clear(); break;
  }
  // A death date of at least 1 in either calendar, or a non-blank death place, ticks the dead box.
  // The box is never unticked here.
  if (plain.DeathG >= 1 || plain.DeathH >= 1 || !TrimText(txtPlace_of_Dead->text()).isEmpty())
    chkIsDead->setChecked(true);
  const TLifeDates dates = FieldDates(true);
  // FPerson keeps the shown signed dates, so a later fill or save starts from what the boxes show.
  FPerson.date_of_birth_g = dates.BirthG;
  FPerson.date_of_birth_h = dates.BirthH;
  FPerson.date_of_death_g = dates.DeathG;
  FPerson.date_of_death_h = dates.DeathH;
  // FToday, when valid, replaces the system date for the age texts.
  const QDate today = FToday.isValid() ? FToday : QDate::currentDate();
  FAges = ComputeAgeTexts(dates, IsFemaleGender(FPerson.gender), TodayOf(today));
  lblBirthSince->setText(FAges.BornSince);
  lblDeathSince->setText(FAges.DiedSince);
  lbllived->setText(FAges.Lived);
  lblBirthSince->setVisible(!FAges.BornSince.isEmpty());
  lblDeathSince->setVisible(!FAges.DiedSince.isEmpty());
  lbllived->setVisible(!FAges.Lived.isEmpty());
}

// Example: Death false and ToHijri true reads the birth Gregorian box and its era box, and writes
// the birth Hijri box and its era box.
void TframDates::ConvertDate(bool Death, bool ToHijri) {
  QLineEdit* source = Death ? (ToHijri ? txtDate_of_Death_G : txtDate_of_Death_H)
                            : (ToHijri ? txtDate_of_Birth_G : txtDate_of_Birth_H);
  QCheckBox* sourceBox = Death ? (ToHijri ? chkNegativ_DG : chkNegativ_DH) : (ToHijri ? chkNegativ_BG : chkNegativ_BH);
  QLineEdit* target = Death ? (ToHijri ? txtDate_of_Death_H : txtDate_of_Death_G)
                            : (ToHijri ? txtDate_of_Birth_H : txtDate_of_Birth_G);
  QCheckBox* targetBox = Death ? (ToHijri ? chkNegativ_DH : chkNegativ_DG) : (ToHijri ? chkNegativ_BH : chkNegativ_BG);
  const TFieldConversion conversion = ConvertDateField(source->text(), sourceBox->isChecked(), ToHijri);
  // An empty source returns silently; a non-empty source that makes no date warns. In both cases
  // the target is left untouched.
  if (!conversion.Valid) {
    if (!TrimText(source->text()).isEmpty())
      ShowWarning(SafeFormat(_("The date %* cannot be read."), {IsolateLeftToRight(TrimText(source->text()))}) +
                  QLatin1Char('|') + _("Type the date as day-month-year, for example 25-03-1950."));
    return;
  }
  // The user confirms before the target is overwritten; Cancel leaves it as it was.
  if (AskOkCancel(conversion.Question, conversion.Caption) != IDOK) return;
  target->setText(conversion.FieldText);
  targetBox->setChecked(conversion.BeforeEra);
  UpdateAgeTexts();
  Typed({target, targetBox});
}

// Only a span the user changed in the calculator rewrites its event's dates: a date measured into
// a span and counted back again may come out on another day. The Hijri field gets the same day as
// the Gregorian one, as the converter and the calculator's preview show it.
void TframDates::CalculateDates() {
  TfrmDateApproach& calculator = frmDateApproach();
  // The spans as shown before the dialog. After it, a span equal to these counts as unchanged and
  // writes nothing.
  const TAgeSpan shownBirth = FAges.SinceBirth;
  const TAgeSpan shownDeath = FAges.SinceDeath;
  const QDate today = FToday.isValid() ? FToday : QDate::currentDate();
  if (calculator.AskSpans(shownBirth, shownDeath)) {
    const auto put = [today](const TAgeSpan& span, QLineEdit* gregorian, QCheckBox* gregorianBox, QLineEdit* hijri,
                             QCheckBox* hijriBox) {
      const TEstimatedYmd day = EstimatedYmds(DayOfSpan(today, span));
      // A Gregorian value of zero means no day came out, so the event's fields are left and false
      // is returned.
      if (day.Gregorian == 0) return false;
      gregorian->setText(FieldTextOf(day.Gregorian));
      gregorianBox->setChecked(day.Gregorian < 0);
      hijri->setText(FieldTextOf(day.Hijri));
      hijriBox->setChecked(day.Hijri < 0);
      return true;
    };
    const TAgeSpan birth = calculator.BirthSpan();
    const TAgeSpan death = calculator.DeathSpan();
    const bool birthPut = birth != shownBirth && !birth.IsEmpty() &&
                          put(birth, txtDate_of_Birth_G, chkNegativ_BG, txtDate_of_Birth_H, chkNegativ_BH);
    // A death span needs years or months above zero. Any other span leaves the death fields alone.
    const bool deathPut = death != shownDeath && (death.Years > 0 || death.Months > 0) &&
                          put(death, txtDate_of_Death_G, chkNegativ_DG, txtDate_of_Death_H, chkNegativ_DH);
    // An estimated death marks the person dead; a person marked dead without a death date stays so.
    if (deathPut) chkIsDead->setChecked(true);
    if (birthPut) Typed({txtDate_of_Birth_G, chkNegativ_BG, txtDate_of_Birth_H, chkNegativ_BH});
    if (deathPut) Typed({txtDate_of_Death_G, chkNegativ_DG, txtDate_of_Death_H, chkNegativ_DH, chkIsDead});
  }
  // The ages are refreshed even when the dialog is cancelled.
  UpdateAgeTexts();
}

bool TframDates::SavePart() {
  if (!FChanged) return true;
  if (TrimText(FPersonId).isEmpty()) {  // typed into a blank frame: there is no person to write
    FChanged = false;
    return true;
  }
  // The conflict test and the unreadable boxes are taken before the read, from the boxes as they
  // stand.
  const bool conflict = FindDateConflict(FieldDates(false)) != TDateConflict::None;
  const QList<TDateRow> unreadable = UnreadableDateRows();
  // Only the fields the user changed are written, over what is stored now: another window may have
  // stored the others since the load.
  TPerson stored;
  ReadPerson(FPersonId, stored);
  // A read that yields no id counts as failed; the write is then skipped and the error is shown.
  const bool read = !TrimText(stored.person_id).isEmpty();
  const TDateFields edited = ShownFields();
  const TDateFields before = StoredDateFields(stored);
  TDateFields written = before;
  // Example: on a conflict with an edited birth place, only that place and the flag come from the
  // boxes, and every date keeps its stored value.
  if (conflict) TakeEditedPlaces(written, FLoaded, edited);  // the dates stay pending
  else TakeEditedDates(written, FLoaded, edited);
  // A box that makes no date keeps the date stored.
  for (const TDateRow& row : unreadable) written.dates.*row.Column = before.dates.*row.Column;
  if (!read || !WritePersonDates(WithDateFields(stored, written))) {
    if (conflict) ShowWarning(QString::fromUtf8(kDateConflictWarning));
    ShowError(TreeWriteFailureText(_("The dates could not be saved.")));
    return false;
  }
  // FStored mirrors what was just written, for the next ReloadStored to compare against.
  FStored = written;
  if (conflict) {
    // The written places join the baseline, so they no longer count as edits. The dates still
    // differ from FLoaded, and FChanged stays true, so the conflict remains pending.
    TakeEditedPlaces(FLoaded, FLoaded, edited);
    ShowWarning(QString::fromUtf8(kDateConflictWarning));
    return false;
  }
  // What was typed into such a box stays there, pending, for the user to correct.
  TDateFields shown = written;
  for (const TDateRow& row : unreadable) shown.dates.*row.Column = edited.dates.*row.Column;
  // The boxes now show the written values, which include columns another window stored, apart from
  // unreadable boxes that keep their text.
  ShowFields(shown);
  TDateFields loaded = ShownFields();
  // The unreadable columns keep their old baseline, so their text still counts as an edit after
  // the write.
  for (const TDateRow& row : unreadable) loaded.dates.*row.Column = FLoaded.dates.*row.Column;
  FLoaded = loaded;
  // The warning quotes the first unreadable box. FChanged stays true and false is returned, so the
  // host keeps the frame open.
  if (!unreadable.isEmpty()) {
    ShowWarning(UnsavedDateText(unreadable.first().Field->text()));
    return false;
  }
  FChanged = false;
  return true;
}

void TframDates::MarkChanged() {
  // Changes made while FFilling is set, during fills and reloads, never mark the frame changed.
  if (!FFilling) FChanged = true;
}

// Marks the frame changed and announces each box in the order given.
void TframDates::Typed(std::initializer_list<const QWidget*> Boxes) {
  MarkChanged();
  for (const QWidget* box : Boxes) AnnounceTyping(*this, *box);
}

// Example: a single unreadable box and no other edit. rest then equals FLoaded and one line
// exists, so only that box's line is returned. Lines are joined with '\r'.
QString TframDates::UnsavedText() const {
  QStringList lines;
  TDateFields rest = ShownFields();
  for (const TDateRow& row : UnreadableDateRows()) {
    lines << SafeFormat(_("The date %* cannot be read."), {IsolateLeftToRight(TrimText(row.Field->text()))});
    rest.dates.*row.Column = FLoaded.dates.*row.Column;
  }
  // The general line is added when other edits remain or when no box is unreadable.
  if (!(rest == FLoaded) || lines.isEmpty()) lines << _("The dates could not be saved.");
  return lines.join(QLatin1Char('\r'));
}

void TframDates::TakeTypedElsewhere(const QWidget& Box) {
  // Nothing happens when TakeTypedValue reports it took nothing. Otherwise the ages are refreshed
  // quietly, and the frame stays changed only if the boxes still differ from FLoaded or a box
  // still holds text that makes no date.
  if (!TakeTypedValue(*this, Box, FLoaded, FFilling, [this] { return ShownFields(); }, TakeEditedDates)) return;
  FFilling = true;
  UpdateAgeTexts();
  FFilling = false;
  FChanged = FChanged && (!(ShownFields() == FLoaded) || !UnreadableDateRows().isEmpty());
}

bool TframDates::IsDateField(QObject* Object) const {
  return Object == txtDate_of_Birth_G || Object == txtDate_of_Birth_H || Object == txtDate_of_Death_G ||
         Object == txtDate_of_Death_H;
}

// Only text that is blank after trimming counts as empty. The dead box is not consulted.
bool TframDates::DeathRowsEmpty() const {
  for (const QLineEdit* edit : {txtDate_of_Death_G, txtDate_of_Death_H, txtPlace_of_Dead})
    if (!TrimText(edit->text()).isEmpty()) return false;
  return true;
}

// A date the user typed is shown as it is stored once the box is left; a text that makes no date
// stays as typed, marked.
void TframDates::ShowDateAsStored(QLineEdit* Field) {
  for (const TDateRow& row : DateRows()) {
    if (row.Field != Field) continue;
    const TDateReading reading = ReadDateText(Field->text(), row.Calendar);
    const QString shown = FieldTextOf(reading.Ymd);
    if (!reading.Valid || shown == Field->text()) return;
    // setText clears a line edit's modified flag, so the flag is saved first and restored after.
    const bool modified = Field->isModified();
    Field->setText(shown);
    Field->setModified(modified);  // still the user's edit
  }
}

bool TframDates::eventFilter(QObject* watched, QEvent* event) {
  // A date box takes the keyboard layout set through SetEnglishName with "English" while it has
  // focus. Leaving it, or leaving the birth panel, restores the loaded language's layout.
  if (IsDateField(watched) && event->type() == QEvent::FocusIn) KeyboardLayout1->SetEnglishName(QStringLiteral("English"));
  // A context menu of the box leaves the text as it is.
  if (IsDateField(watched) && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
    ShowDateAsStored(static_cast<QLineEdit*>(watched));
  // The age texts are refreshed on each such focus-out, including one caused by a popup, so the
  // text is not reformatted then.
  if ((IsDateField(watched) || watched == pnlBirthData) && event->type() == QEvent::FocusOut) {
    KeyboardLayout1->SetEnglishName(Local.TargetLang.KeyboardLayout);
    UpdateAgeTexts();
  }
  return QWidget::eventFilter(watched, event);
}
