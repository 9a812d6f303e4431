#pragma once
// `TframDates`: a person's birth and death, each in the Gregorian and the Hijri calendar with a
// before-era box per date, the two places and the deceased flag. It shows the age texts and a
// warning while the birth lies after the death, converts a date into the other calendar after a
// confirmation, and estimates dates from ages with the date calculator. Date fields switch the
// keyboard to an English layout while they have the focus. Edits stay in the controls until the
// host calls SavePart. Hosted by the data sheet and the quick data editor.

#include "database/uFamilyGlobal.h"
#include "editing/uAgeTexts.h"
#include "editing/uPersonEditPart.h"
#include "foundation/DateConvert.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKeyboardLayout;

// The warning shown when a save is refused because the birth lies after the death.
extern const char* const kDateConflictWarning;

class TframDates : public QWidget, public IPersonEditPart {
  Q_OBJECT

 public:
  explicit TframDates(QWidget* parent = nullptr);

  // The stored columns the frame edits (dates.default_calendar is not one of them).
  struct TDateFields {
    TPersonDates dates;
    bool is_dead = false;
    bool operator==(const TDateFields&) const = default;
  };

  // The host's copy of the person: the frame reads the dates, places and deceased flag from it.
  void SetPerson(const TPerson& Person) { FPerson = Person; }
  const TPerson& Person() const { return FPerson; }
  // The day the age texts count to; the current date unless set.
  void SetToday(const QDate& Day) { FToday = Day; }

  // ---- IPersonEditPart ----
  void LoadPart(const QString& PersonId) override;
  QString LoadedPersonId() const override { return FPersonId; }
  bool Modified() const override { return FChanged; }
  // Writes the changed fields over the stored ones in one write. With the birth after the death only
  // the places and the deceased flag are written, the warning is shown and the dates stay pending
  // (false). A date box the user typed something into that makes no date (ReadDateText) keeps the
  // stored date: the rest is written, the box stays marked with what was typed, pending, and the
  // user is told (false).
  bool SavePart() override;
  void ReloadStored(bool StoredWins) override;
  void TakeTypedElsewhere(const QWidget& Box) override;
  // Each box whose text makes no date, by its text; and the dates, when more is pending.
  QString UnsavedText() const override;

  // Recomputes the age texts, the conflict warning and the deceased flag from the fields.
  void UpdateAgeTexts();
  // The date boxes whose typed text makes no date; UpdateAgeTexts marks them.
  QList<QLineEdit*> UnreadableDateFields() const;
  const TAgeTexts& AgeTexts() const { return FAges; }
  // The four conversion buttons: birth or death, into Hijri or into Gregorian.
  void ConvertDate(bool Death, bool ToHijri);
  // The date calculator: the spans of the age texts go in; on OK each span the user changed
  // estimates its event's dates, and an unchanged span leaves its dates as they are.
  void CalculateDates();
  void TranslateFrame();

  QLineEdit* txtDate_of_Birth_G = nullptr;
  QLineEdit* txtDate_of_Birth_H = nullptr;
  QLineEdit* txtPlace_of_Birth = nullptr;
  QCheckBox* chkNegativ_BG = nullptr;
  QCheckBox* chkNegativ_BH = nullptr;
  QPushButton* bt_Birth_G_to_H = nullptr;
  QPushButton* bt_Birth_H_to_G = nullptr;
  QWidget* pnlBirthData = nullptr;
  QWidget* pnlDeathData = nullptr;
  QLineEdit* txtDate_of_Death_G = nullptr;
  QLineEdit* txtDate_of_Death_H = nullptr;
  QLineEdit* txtPlace_of_Dead = nullptr;
  QCheckBox* chkIsDead = nullptr;
  QCheckBox* chkNegativ_DG = nullptr;
  QCheckBox* chkNegativ_DH = nullptr;
  QPushButton* bt_Death_G_to_H = nullptr;
  QPushButton* bt_Death_H_to_G = nullptr;
  QLabel* lblBirthSince = nullptr;
  QLabel* lblDeathSince = nullptr;
  QLabel* lbllived = nullptr;
  QLabel* lbl_Error = nullptr;
  QPushButton* bt_Calc_Date = nullptr;
  QPushButton* bt_Show_Death_Data = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void AlignDateColumns();
  QLineEdit* AddDateEdit(QWidget* Parent, const char* Name);
  QCheckBox* AddEraBox(QWidget* Parent, const char* Name);
  void Fill();
  TDateFields ShownFields() const;
  void ShowFields(const TDateFields& Fields);
  TLifeDates FieldDates(bool WithEraBoxes) const;
  // The four date boxes with the column and the calendar of each.
  struct TDateRow {
    QLineEdit* Field;
    int TPersonDates::*Column;
    TDateCalendar Calendar;
  };
  QList<TDateRow> DateRows() const;
  QList<TDateRow> UnreadableDateRows() const;
  void MarkUnreadableFields();
  void MarkChanged();
  // The user typed in (or the frame's command filled) the boxes: they are changed, and the other
  // hosts take them (AnnounceTyping).
  void Typed(std::initializer_list<const QWidget*> Boxes);
  bool IsDateField(QObject* Object) const;
  bool DeathRowsEmpty() const;
  void ShowDateAsStored(QLineEdit* Field);

  QString FPersonId;
  TPerson FPerson;
  TAgeTexts FAges;
  TDateFields FLoaded;  // ShownFields() as the load or the last save left them
  TDateFields FStored;  // the stored fields as the frame last read or wrote them
  QDate FToday;
  bool FChanged = false;
  bool FFilling = false;
  TKeyboardLayout* KeyboardLayout1 = nullptr;
  QLabel* lblBirth_G = nullptr;
  QLabel* lblBirth_H = nullptr;
  QLabel* lblPlace_of_Birth = nullptr;
  QLabel* lblDeath_G = nullptr;
  QLabel* lblDeath_H = nullptr;
  QLabel* lblPlace_of_Dead = nullptr;
  QLabel* lbl_Day = nullptr;
  QLabel* lbl_Month = nullptr;
  QLabel* lbl_Year = nullptr;
};
