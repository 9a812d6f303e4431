// Person record helpers: birth and death texts, genders, the mate list limit, pictures.
#include "database/uFamilyGlobal.h"

#include "tests/support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(uFamilyGlobalTest, BirthAndDeathShareOneCalendar) {
  struct Case {
    TPersonDates dates;
    QString birth, death;
  };
  // Dates are yyyymmdd integers shown as dd-mm-yyyy, so 14000305 gives 05-03-1400, and a zero
  // month and day leave only the year, so 19800000 gives 1980. With a Hijri birth but no Hijri
  // death, the Gregorian date is used; with both Hijri dates, both texts are Hijri.
  const Case cases[] = {
      {{14200000, 0, 0, 0, {}, {}, 0}, "1420", ""},           // Gregorian birth year only
      {{19800000, 14000000, 0, 0, {}, {}, 0}, "1980", ""},    // Hijri death missing: Gregorian
      {{0, 14000305, 0, 0, {}, {}, 0}, "05-03-1400", ""},     // only Hijri birth
      {{19800101, 14000101, 20200101, 14410101, {}, {}, 0}, "01-01-1400", "01-01-1441"},
      {{-5000000, 0, 0, 0, {}, {}, 0}, "500", ""},            // before the era: absolute value
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BirthDateText(c.dates), c.birth);
    EXPECT_EQ(DeathDateText(c.dates), c.death);
  }
}

TEST(uFamilyGlobalTest, GendersAndMateLimit) {
  // The padded form is accepted, so surrounding spaces do not matter; the empty text is neither
  // gender.
  for (const char* male : {"m", "M", "1", " ذكر "}) EXPECT_TRUE(IsMaleGender(QString::fromUtf8(male))) << male;
  for (const char* female : {"f", "F", "أنثى", "انثى"}) EXPECT_TRUE(IsFemaleGender(QString::fromUtf8(female)));
  EXPECT_FALSE(IsMaleGender("f"));
  EXPECT_FALSE(IsFemaleGender(""));
  TMateStatus status;
  // MaxMates is 100: the 101st id is refused, the count stays 100, and the last slot keeps the
  // last id accepted.
  for (int i = 0; i < TMateStatus::MaxMates; ++i) ASSERT_TRUE(status.AddMateId(QString::number(i)));
  EXPECT_FALSE(status.AddMateId("extra"));
  EXPECT_EQ(status.mate_count, 100);
  EXPECT_EQ(status.mate_ids[99], "99");
}

TEST(uFamilyGlobalTest, LoadPictureKeepsBitmapOnFailure) {
  QImage bitmap(2, 2, QImage::Format_RGB32);
  bitmap.fill(Qt::red);
  // Each failure (empty path, missing file, bytes that are no picture) returns false and leaves
  // the 2x2 bitmap as it was; a good file replaces it, giving width 5.
  EXPECT_FALSE(LoadPictureIntoBitmap(bitmap, ""));
  EXPECT_FALSE(LoadPictureIntoBitmap(bitmap, TestSupport::HomeFolder() + "/none.png"));
  EXPECT_FALSE(LoadPictureIntoBitmap(bitmap, TestSupport::WriteFile("bad.png", "not a picture")));
  EXPECT_EQ(bitmap.width(), 2);
  QImage picture(5, 3, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QString path = TestSupport::HomeFolder() + "/p.png";
  ASSERT_TRUE(picture.save(path));
  EXPECT_TRUE(LoadPictureIntoBitmap(bitmap, path));
  EXPECT_EQ(bitmap.width(), 5);
}
