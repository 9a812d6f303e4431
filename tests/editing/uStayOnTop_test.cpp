// The rule for modal windows and stay-on-top windows, on the window flags: a stay-on-top window
// (the Data Card, a stay-on-top modal picker) is an ordinary window while a modal window is shown
// above it, and on top again once the last modal window has closed; ordinary windows are untouched.
#include "editing/uStayOnTop.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

bool OnTop(const QWidget& Window) { return Window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); }

TEST(ModalsAboveStayOnTop, StayOnTopWindowsStepDownUntilTheLastModalWindowHasClosed) {
  InstallModalsAboveStayOnTop();
  QWidget card(nullptr, Qt::Tool);
  card.show();
  SetStayOnTop(card, true);
  QWidget plain;
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
  ASSERT_TRUE(OnTop(card));

  QDialog picker(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);  // itself stay-on-top, as the person picker
  QDialog box;
  bool pickerShown = false;
  bool boxShown = false;
  QTimer::singleShot(0, &picker, [&] {
    pickerShown = true;
    EXPECT_FALSE(OnTop(card));
    EXPECT_TRUE(OnTop(picker)) << "the modal window itself keeps its place";
    QTimer::singleShot(0, &box, [&] {
      boxShown = true;
      EXPECT_FALSE(OnTop(picker)) << "a box raised from the picker opens above it";
      box.reject();
    });
    box.exec();
    EXPECT_FALSE(OnTop(card)) << "the picker is still open";
    picker.reject();
  });
  picker.exec();
  EXPECT_TRUE(pickerShown && boxShown);
  EXPECT_TRUE(OnTop(card));
  EXPECT_TRUE(OnTop(picker));  // for its next showing
  EXPECT_FALSE(OnTop(plain));

  // A modal window destroyed while shown counts as closed.
  {
    QDialog gone;
    gone.setModal(true);
    gone.show();
    EXPECT_FALSE(OnTop(card));
  }
  EXPECT_TRUE(OnTop(card));
}

}  // namespace
