// The dates frame of a deceased person with every date given, and the same frame after switching
// to a living person (the death rows hidden).
#include "tests/screens/ScreenScenes.h"

#include "editing/fmDates.h"

#include <QDate>

VEROQ_SCREEN_SCENE("datesframe") {
  TframDates frame;
  frame.SetToday(QDate(2026, 12, 15));
  TPerson person;
  person.is_dead = true;
  person.date_of_birth_g = 19400315;
  person.date_of_birth_h = 13590205;
  person.date_of_death_g = 20000109;
  person.date_of_death_h = 14201002;
  person.place_of_birth = QStringLiteral("مكة المكرمة");
  person.place_of_death = QStringLiteral("المدينة المنورة");
  frame.SetPerson(person);
  frame.LoadPart(QStringLiteral("{P}"));
  frame.resize(560, frame.sizeHint().height());
  context.Grab(&frame, QStringLiteral("datesframe-deceased"));
  person.is_dead = false;
  person.date_of_death_g = person.date_of_death_h = 0;
  person.place_of_death.clear();
  frame.SetPerson(person);
  frame.LoadPart(QStringLiteral("{Q}"));
  context.Grab(&frame, QStringLiteral("datesframe-living"));
}
