// The joined-mnemonic style under the offscreen platform: captions with an accelerator inside an
// Arabic word are drawn like the same caption without it, apart from the underline under the
// accelerator letter (or none when the style hides underlines); Alt+letter still clicks;
// installing wraps the current style.
#include "foundation/JoinedMnemonicStyle.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QCheckBox>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "tests/support/TestSupport.h"

namespace {

const QString kWithAccelerator = QStringLiteral("ت&كبير");
const QString kWithout = QStringLiteral("تكبير");

using TMakeWidget = std::function<std::unique_ptr<QWidget>(const QString& caption)>;

struct TWidgetCase {
  const char* Name;
  TMakeWidget Make;
};

template <typename T>
std::unique_ptr<QWidget> WithText(const QString& caption) {
  return std::make_unique<T>(caption);
}

// Group boxes draw their title through the same routine as buttons, but Fusion sizes the title with
// its "&" counted, so a caption with "&" and one without sit at different places: not comparable here.
const TWidgetCase kWidgetCases[] = {
    {"push button", WithText<QPushButton>},
    {"check box", WithText<QCheckBox>},
    {"tool button",
     [](const QString& caption) -> std::unique_ptr<QWidget> {
       auto button = std::make_unique<QToolButton>();
       button->setText(caption);
       return button;
     }},
    {"label with buddy",
     [](const QString& caption) -> std::unique_ptr<QWidget> {
       auto label = std::make_unique<QLabel>(caption);
       auto* buddy = new QLineEdit(label.get());
       buddy->hide();
       label->setBuddy(buddy);
       return label;
     }},
    {"tab",
     [](const QString& caption) -> std::unique_ptr<QWidget> {
       auto tabs = std::make_unique<QTabBar>();
       tabs->addTab(caption);
       tabs->addTab(QStringLiteral("السابق"));
       return tabs;
     }},
    {"menu bar item",
     [](const QString& caption) -> std::unique_ptr<QWidget> {
       auto bar = std::make_unique<QMenuBar>();
       bar->addMenu(caption);
       return bar;
     }},
    {"menu item with a shortcut",
     [](const QString& caption) -> std::unique_ptr<QWidget> {
       auto menu = std::make_unique<QMenu>();
       menu->addAction(caption)->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
       menu->addAction(QStringLiteral("السابق"));
       return menu;
     }},
};

QFont ArabicFont() {
  QFont font(QStringLiteral("Noto Naskh Arabic"));
  font.setPixelSize(22);
  return font;
}

// The widget with `caption`, right-to-left in the Arabic font, drawn with `style`.
std::unique_ptr<QWidget> Build(const TWidgetCase& widgetCase, const QString& caption, QStyle* style) {
  std::unique_ptr<QWidget> widget = widgetCase.Make(caption);
  widget->setStyle(style);
  widget->setFont(ArabicFont());
  widget->setLayoutDirection(Qt::RightToLeft);
  return widget;
}

// The size that shows the caption with "&" whole.
QSize ShownSize(const TWidgetCase& widgetCase, QStyle* style) {
  const std::unique_ptr<QWidget> widget = Build(widgetCase, kWithAccelerator, style);
  return widget->sizeHint().expandedTo(widget->minimumSizeHint());
}

// The widget with `caption` drawn on white at `size`.
QImage Render(const TWidgetCase& widgetCase, const QString& caption, QStyle* style, const QSize& size) {
  const std::unique_ptr<QWidget> widget = Build(widgetCase, caption, style);
  widget->resize(size);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  widget->render(&image);
  return image;
}

// The rows and the columns in which two pictures of one size differ.
struct TDifference {
  QList<int> Rows;
  int Left = -1;
  int Right = -1;
};

TDifference Difference(const QImage& a, const QImage& b) {
  TDifference difference;
  for (int y = 0; y < a.height(); ++y) {
    bool rowDiffers = false;
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      rowDiffers = true;
      difference.Left = difference.Left < 0 ? x : qMin(difference.Left, x);
      difference.Right = qMax(difference.Right, x);
    }
    if (rowDiffers) difference.Rows.append(y);
  }
  return difference;
}

bool Contiguous(const QList<int>& rows) { return !rows.isEmpty() && rows.last() - rows.first() + 1 == rows.size(); }

class JoinedMnemonicStyleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Noto Naskh Arabic")))
        << "fonts-noto-core is needed";
  }
  std::unique_ptr<QStyle> Fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
  TJoinedMnemonicStyle Joined{QStyleFactory::create(QStringLiteral("Fusion"))};
};

// With the style, "ت&كبير" differs from "تكبير" only by a thin underline under the ك, the second
// letter from the right; Qt's own drawing splits the word, which changes its letters' shapes.
TEST_F(JoinedMnemonicStyleTest, ArabicCaptionStaysJoinedAndUnderlinesItsAcceleratorLetter) {
  for (const TWidgetCase& widgetCase : kWidgetCases) {
    SCOPED_TRACE(widgetCase.Name);
    const QSize size = ShownSize(widgetCase, &Joined);

    const QImage splitWord = Render(widgetCase, kWithAccelerator, Fusion.get(), size);
    const TDifference split = Difference(splitWord, Render(widgetCase, kWithout, Fusion.get(), size));
    ASSERT_GT(split.Rows.size(), 3) << "Qt's drawing should show the split word";

    const QImage joined = Render(widgetCase, kWithAccelerator, &Joined, size);
    const QImage plain = Render(widgetCase, kWithout, &Joined, size);
    const TDifference underline = Difference(joined, plain);
    EXPECT_TRUE(Contiguous(underline.Rows) && underline.Rows.size() <= 2)
        << "rows " << underline.Rows.size() << " from " << (underline.Rows.isEmpty() ? -1 : underline.Rows.first());

    const TDifference word = Difference(plain, Render(widgetCase, QString(), &Joined, size));
    ASSERT_GE(word.Left, 0);
    EXPECT_GE(underline.Left, word.Left);
    EXPECT_LE(underline.Right, word.Right);
    EXPECT_LT(underline.Right - underline.Left, (word.Right - word.Left) / 2);
    EXPECT_GT(underline.Left + underline.Right, word.Left + word.Right) << "ك lies in the right half";
  }
}

// A style that hides accelerator underlines, as some platforms do until Alt is held.
class TNoUnderlineStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    return hint == SH_UnderlineShortcut ? 0 : QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

TEST_F(JoinedMnemonicStyleTest, HiddenUnderlineDrawsTheCaptionAsWithoutAccelerator) {
  TJoinedMnemonicStyle hiding(new TNoUnderlineStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  for (const TWidgetCase& widgetCase : kWidgetCases) {
    const QSize size = ShownSize(widgetCase, &hiding);
    EXPECT_EQ(Render(widgetCase, kWithAccelerator, &hiding, size), Render(widgetCase, kWithout, &hiding, size))
        << widgetCase.Name;
  }
}

TEST_F(JoinedMnemonicStyleTest, AltWithTheAcceleratorLetterClicksTheButton) {
  struct TCase {
    QString Caption;
    Qt::Key Key;
  };
  const TCase cases[] = {{kWithAccelerator, Qt::Key(0x0643)}, {QStringLiteral("&Zoom"), Qt::Key_Z}};
  for (const TCase& c : cases) {
    QWidget window;
    auto* button = new QPushButton(c.Caption, &window);
    button->setStyle(&Joined);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);
    const QString text = c.Key > 0x7F ? QString(QChar(c.Key)) : QString();  // Arabic letters
    QTest::sendKeyEvent(QTest::Click, &window, c.Key, text, Qt::AltModifier);
    EXPECT_TRUE(clicked.wait(1000)) << c.Caption.toStdString();  // a mnemonic animates the click first
    EXPECT_EQ(clicked.count(), 1) << c.Caption.toStdString();
  }
}

// A default button reached by Tab shows a focus ring of its own: the plain style draws it as it
// draws the default button without the focus.
TEST_F(JoinedMnemonicStyleTest, TheFocusedDefaultButtonShowsAFocusRing) {
  QDialog dialog;
  auto* other = new QPushButton(QStringLiteral("Cancel"), &dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->move(0, 40);
  ok->setDefault(true);
  other->setAutoDefault(false);
  ok->setAutoDefault(false);
  for (QPushButton* button : {other, ok}) button->setStyle(&Joined);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  other->setFocus();
  const QImage unfocused = ok->grab().toImage();
  QTest::keyClick(other, Qt::Key_Tab);
  ASSERT_TRUE(ok->hasFocus());
  const QImage focused = ok->grab().toImage();
  EXPECT_TRUE(ok->isDefault());
  EXPECT_FALSE(Difference(unfocused, focused).Rows.isEmpty());
}

TEST(JoinedMnemonicStyleInstall, WrapsTheCurrentStyleOnce) {
  const QString before = QApplication::style()->name();
  InstallJoinedMnemonicStyle();
  auto* installed = dynamic_cast<TJoinedMnemonicStyle*>(QApplication::style());
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->baseStyle()->name(), before);
  InstallJoinedMnemonicStyle();
  EXPECT_EQ(QApplication::style(), installed);
  QApplication::setStyle(QStyleFactory::create(before));
}

TEST(JoinedMnemonicStyleText, WithoutAcceleratorFindsTheFirstMark) {
  struct TCase {
    QString Caption;
    QString Plain;
    int Accelerator;
  };
  const TCase cases[] = {
      {QStringLiteral("ت&كبير"), QStringLiteral("تكبير"), 1},
      {QStringLiteral("Save && &Exit"), QStringLiteral("Save & Exit"), 7},
      {QStringLiteral("&A&B"), QStringLiteral("AB"), 0},
      {QStringLiteral("No mark &"), QStringLiteral("No mark &"), -1},
  };
  for (const TCase& c : cases) {
    int accelerator = -2;
    EXPECT_EQ(WithoutAccelerator(c.Caption, &accelerator), c.Plain);
    EXPECT_EQ(accelerator, c.Accelerator) << c.Caption.toStdString();
  }
}

}  // namespace
