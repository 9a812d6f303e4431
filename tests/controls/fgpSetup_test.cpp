// The page setup dialog on a fake printer port, filled and read without running its event loop:
// showing, the page tab's printer changes (kept by OK, put back by Cancel), the margins tab's
// picture, the header tab's fonts and alignments, and a picture of each tab for review.
#include "controls/fgpSetup.h"

#include "tests/controls/FakePrinterPort.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds a port with one printer whose papers come in the order Letter, A4, A5, Legal, so the
// tests below rely on the paper list positions 0 to 3 in that order. The tests expect the port to
// start on A4, which is position 1.
TFakePrinterPort MakePort() {
  TFakePrinterPort port;
  port.Printers.insert(u"Office"_qs, {QPageSize(QPageSize::Letter), QPageSize(QPageSize::A4),
                                      QPageSize(QPageSize::A5), QPageSize(QPageSize::Legal)});
  port.Name = u"Office"_qs;
  // 600 dpi is the second entry of the quality list built from 1200 down to 75, so the dialog is
  // expected to select quality position 1 when it is shown.
  port.Dpi = 600;
  return port;
}

// Fills the dialog as the preview does and shows it (without a modal loop).
void FillAndShow(TfrmWubSetup& dialog) {
  // Portrait is set before show(), and showing pushes the radio buttons' orientation to the
  // printer. This overrides a landscape layout already on the port.
  dialog.rbPortrait->setChecked(true);
  dialog.txtPrintZoom->setValue(100);
  // The margin and band fields are set directly, before showing. The dialog copies them into its
  // up-downs when shown and copies them back only on OK, so Cancel leaves these numbers as given.
  dialog.MarginTop = 75;
  dialog.MarginBottom = 70;
  dialog.MarginLeft = 65;
  dialog.MarginRight = 60;
  dialog.HeaderHeight = 13;
  dialog.FooterHeight = 14;
  dialog.TitleHeight = 18;
  dialog.TextUpperHeight = 20;
  dialog.TextLowerHeight = 25;
  dialog.txtTitle->SetText(u"تقرير الأشخاص"_qs);
  dialog.txtTextUpper->SetText(u"النص العلوي"_qs);
  dialog.txtTextLower->SetText(u"النص السفلي"_qs);
  dialog.txtHeader->SetText(u"شجرة العائلة"_qs);
  dialog.chckHeader->setChecked(true);
  // Edit texts put in the section boxes before showing must survive the dialog filling the box
  // items. The footer text stays in English even when Arabic items are loaded.
  dialog.cmbHeaderRight->setEditText(u"1"_qs);
  dialog.cmbFooterMiddle->setEditText(u"Page Number"_qs);
  dialog.HeaderFont = QFont(u"Liberation Sans"_qs, 10);
  dialog.TitleFont = QFont(u"Liberation Serif"_qs, 16, QFont::Bold);
  dialog.FooterFont = QFont(u"Liberation Sans"_qs, 8);
  // The title's centred alignment is what the alignment buttons are expected to show when the
  // title box is entered.
  dialog.txtTitle->SetAlignment(TWubCustomMemo::taCenter);
  // show() rather than exec(), so no modal loop blocks the test. Each test ends the dialog itself
  // with reject() or a button click.
  dialog.show();
}

// setCurrentIndex alone does not emit activated, and the dialog applies a list choice to the
// printer only on that signal. The signal is therefore emitted by hand, as a user's pick would be.
void Choose(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
}

}  // namespace

TEST(TfrmWubSetup, ShowingFillsTheListsFromThePrinter) {
  const TestSupport::TBuiltinLanguage arabic(u"arabic.local"_qs);
  TFakePrinterPort port = MakePort();
  // The port starts in landscape, yet the check below expects portrait after showing, because the
  // dialog's radio buttons win.
  port.Layout.setOrientation(QPageLayout::Landscape);
  TfrmWubSetup dialog(nullptr, &port);
  FillAndShow(dialog);
  EXPECT_EQ(dialog.windowTitle(), u"إعداد الصفحة"_qs);
  EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
  ASSERT_EQ(dialog.cmbPaperList->count(), 4);
  EXPECT_EQ(dialog.cmbPaperList->currentIndex(), 1);  // A4
  // Five resolutions from 1200 down to 75, with 600 at position 1 matching the port's dpi.
  ASSERT_EQ(dialog.cmbQuality->count(), 5);
  EXPECT_EQ(dialog.cmbQuality->itemText(0), u"1200 نقطة في البوصة"_qs);
  EXPECT_EQ(dialog.cmbQuality->itemText(4), u"75 نقطة في البوصة"_qs);
  EXPECT_EQ(dialog.cmbQuality->currentIndex(), 1);  // 600
  // The radio buttons' orientation reaches the printer when the dialog is shown.
  EXPECT_EQ(port.Orientation(), QPageLayout::Portrait);
  EXPECT_EQ(dialog.udTop->value(), 75);
  EXPECT_EQ(dialog.udRight->value(), 60);
  EXPECT_EQ(dialog.udTextLower->value(), 25);
  EXPECT_EQ(dialog.udTitle->value(), 18);
  EXPECT_GT(dialog.cmbFontName->count(), 0);
  // Each section box holds four items: text, page number, date and time.
  EXPECT_EQ(dialog.cmbHeaderLeft->count(), 4);
  EXPECT_EQ(dialog.cmbFooterRight->itemText(1), u"رقم الصفحة"_qs);
  // The texts the caller put in the section boxes survive the showing.
  EXPECT_EQ(dialog.cmbHeaderRight->currentText(), u"1"_qs);
  EXPECT_EQ(dialog.cmbFooterMiddle->currentText(), u"Page Number"_qs);
  // The header check box was ticked in FillAndShow and the footer's was not, so only the header
  // band's text box is visible.
  EXPECT_FALSE(dialog.txtHeader->isHidden());
  EXPECT_TRUE(dialog.txtFooter->isHidden());
  dialog.reject();
}

TEST(TfrmWubSetup, QualityOutsideTheListSelectsNothing) {
  // None of 400, 720 or 1 dpi is in the quality list, so no entry is selected. B5 is also absent
  // from the printer's papers, so no paper is selected either.
  for (int dpi : {400, 720, 1}) {
    TFakePrinterPort port = MakePort();
    port.Dpi = dpi;
    port.Layout.setPageSize(QPageSize(QPageSize::B5));  // not one of the printer's papers
    TfrmWubSetup dialog(nullptr, &port);
    FillAndShow(dialog);
    EXPECT_EQ(dialog.cmbQuality->currentIndex(), -1) << dpi;
    EXPECT_EQ(dialog.cmbPaperList->currentIndex(), -1) << dpi;
    dialog.reject();
  }
}

TEST(TfrmWubSetup, OkKeepsPrinterChangesAndReturnsTheUpDowns) {
  TFakePrinterPort port = MakePort();
  TfrmWubSetup dialog(nullptr, &port);
  FillAndShow(dialog);
  dialog.rbLandscape->click();
  EXPECT_EQ(port.Orientation(), QPageLayout::Landscape);
  // Choosing Legal must not reset the orientation just chosen, which is checked right after.
  Choose(dialog.cmbPaperList, 3);
  EXPECT_EQ(port.PageSize().id(), QPageSize::Legal);
  EXPECT_EQ(port.Orientation(), QPageLayout::Landscape);
  // Position 2 of the quality list is 300 dpi.
  Choose(dialog.cmbQuality, 2);
  EXPECT_EQ(port.Resolution(), 300);
  dialog.udTop->setValue(100);
  dialog.udFooter->setValue(30);
  dialog.txtPrintZoom->setValue(150);
  // OK copies the up-downs back into the fields. Fields whose up-downs were not touched, such as
  // the left margin, keep the caller's value.
  dialog.btOk->click();
  EXPECT_TRUE(dialog.Confirmed);
  EXPECT_EQ(dialog.MarginTop, 100);
  EXPECT_EQ(dialog.FooterHeight, 30);
  EXPECT_EQ(dialog.MarginLeft, 65);
  EXPECT_EQ(dialog.txtPrintZoom->value(), 150);
  EXPECT_EQ(port.PageSize().id(), QPageSize::Legal);
  EXPECT_EQ(port.Orientation(), QPageLayout::Landscape);
  EXPECT_EQ(port.Resolution(), 300);
}

TEST(TfrmWubSetup, CancelPutsThePrinterBackAndKeepsTheFields) {
  TFakePrinterPort port = MakePort();
  // Margins are set so that the restore after Cancel is compared on margins as well as paper and
  // orientation.
  port.Layout.setMargins(QMarginsF(7, 7, 7, 7));
  // A copy of the layout before the dialog, for comparison after Cancel.
  const QPageLayout before = port.Layout;
  TfrmWubSetup dialog(nullptr, &port);
  FillAndShow(dialog);
  dialog.rbLandscape->click();
  Choose(dialog.cmbPaperList, 2);
  Choose(dialog.cmbQuality, 4);
  dialog.udTop->setValue(200);
  // Makes sure the quality choice really reached the port, so that seeing 600 again after Cancel
  // proves a restore.
  ASSERT_EQ(port.Resolution(), 75);
  dialog.btCancel->click();
  EXPECT_FALSE(dialog.Confirmed);
  // Cancel puts back paper, orientation and margins. The fields keep the caller's values rather
  // than the edited up-down.
  EXPECT_TRUE(port.Layout.isEquivalentTo(before));
  EXPECT_EQ(port.Layout.orientation(), QPageLayout::Portrait);
  EXPECT_EQ(port.Resolution(), 600);
  EXPECT_EQ(dialog.MarginTop, 75);  // the fields keep what the caller gave
}

TEST(TfrmWubSetup, OptionsAppliesThePageTabAndReadsThePrinterBack) {
  TFakePrinterPort port = MakePort();
  TfrmWubSetup dialog(nullptr, &port);
  FillAndShow(dialog);
  QPageLayout seen;
  int seenDpi = 0;
  // Only the list's index changes here, without the activated signal. The options button still
  // applies it before calling the printer setup, which is why the answer below sees A5.
  dialog.cmbPaperList->setCurrentIndex(2);  // shown but not yet applied
  // Stands in for the printer's own setup dialog. It records what the printer held when called,
  // then changes orientation, paper and dpi so the dialog can be seen reading them back.
  port.PageSetupAnswer = [&](TFakePrinterPort& printer) {
    seen = printer.Layout;
    seenDpi = printer.Dpi;
    printer.Layout.setOrientation(QPageLayout::Landscape);
    printer.Layout.setPageSize(QPageSize(QPageSize::Letter));
    printer.Dpi = 150;
    return true;
  };
  dialog.btOptions->click();
  EXPECT_EQ(port.PageSetupCalls, 1);
  EXPECT_EQ(seen.pageSize().id(), QPageSize::A5);
  EXPECT_EQ(seen.orientation(), QPageLayout::Portrait);
  EXPECT_EQ(seenDpi, 600);
  EXPECT_TRUE(dialog.rbLandscape->isChecked());
  EXPECT_FALSE(dialog.rbPortrait->isChecked());
  // The dialog reads the printer's new 150 dpi back into the quality list.
  EXPECT_EQ(dialog.cmbQuality->currentData().toInt(), 150);
  // Letter, set by the printer setup, is position 0 of the paper list.
  EXPECT_EQ(dialog.cmbPaperList->currentIndex(), 0);
  // A paper the printer setup chose outside the list shows no paper chosen.
  port.PageSetupAnswer = [](TFakePrinterPort& printer) {
    printer.Layout.setPageSize(QPageSize(QPageSize::B5));
    return true;
  };
  // With B5, which the printer does not list, the paper list shows no choice.
  dialog.btOptions->click();
  EXPECT_EQ(dialog.cmbPaperList->currentIndex(), -1);
  // Rejecting puts back the layout from before the dialog, undoing even what the printer setup
  // changed.
  dialog.reject();
  EXPECT_EQ(port.PageSize().id(), QPageSize::A4);
}

// On every tab change, the options button moves onto the current page, except on the header tab,
// where it is held by the margins tab. The picture's guide is also cleared, which is why gdTop is
// set before each switch.
TEST(TfrmWubSetup, OptionsButtonFollowsThePagesButTheHeaderTab) {
  TFakePrinterPort port = MakePort();
  TfrmWubSetup dialog(nullptr, &port);
  FillAndShow(dialog);
  const struct {
    QWidget* Page;
    QWidget* Holder;
  } cases[] = {{dialog.tabMargins, dialog.tabMargins},
               {dialog.tabHeader, dialog.tabMargins},
               {dialog.TabSheet4, dialog.TabSheet4},
               {dialog.TabSheet1, dialog.TabSheet1}};
  for (const auto& c : cases) {
    dialog.PagePicture->SetGuide(TSetupPagePicture::gdTop);
    dialog.PageControl1->setCurrentWidget(c.Page);
    EXPECT_EQ(dialog.btOptions->parentWidget(), c.Holder) << c.Page->objectName().toStdString();
    EXPECT_EQ(dialog.PagePicture->Guide(), TSetupPagePicture::gdNone);
  }
  dialog.reject();
}

TEST(TfrmWubSetup, MarginBoxesShowTheirPartOnThePicture) {
  TFakePrinterPort port = MakePort();
  TfrmWubSetup dialog(nullptr, &port);
  FillAndShow(dialog);
  using P = TSetupPagePicture;
  // A highlighted shape is drawn blue and the other band shapes silver.
  const QColor blue = QColor(0, 0, 255), silver = QColor(192, 192, 192);
  // Entering a band's height box colours only that band's shape.
  dialog.EnterMarginBox(dialog.udTitle);
  EXPECT_EQ(dialog.PagePicture->ShapeColor(P::shpTitle), blue);
  for (P::TShape other : {P::shpHeader, P::shpUpperText, P::shpLowerText, P::shpFooter})
    EXPECT_EQ(dialog.PagePicture->ShapeColor(other), silver);
  const struct {
    QSpinBox* Box;
    P::TGuide Guide;
  } margins[] = {{dialog.udTop, P::gdTop},
                 {dialog.udBottom, P::gdBottom},
                 {dialog.udLeft, P::gdLeft},
                 {dialog.udRight, P::gdRight}};
  // Each margin box selects the guide line of its own side.
  for (const auto& m : margins) {
    dialog.EnterMarginBox(m.Box);
    EXPECT_EQ(dialog.PagePicture->Guide(), m.Guide);
  }
  // The footer box is a band box, so it clears the guide and colours the footer instead.
  dialog.EnterMarginBox(dialog.udFooter);
  EXPECT_EQ(dialog.PagePicture->Guide(), P::gdNone);
  EXPECT_EQ(dialog.PagePicture->ShapeColor(P::shpFooter), blue);
  dialog.reject();
}

TEST(TfrmWubSetup, TextBoxesShareTheFontsOfTheirParts) {
  TFakePrinterPort port = MakePort();
  TfrmWubSetup dialog(nullptr, &port);
  FillAndShow(dialog);
  const struct {
    QWidget* Box;
    QFont* Font;
  } cases[] = {{dialog.txtHeader, &dialog.HeaderFont},      {dialog.cmbHeaderLeft, &dialog.HeaderFont},
               {dialog.cmbHeaderRight, &dialog.HeaderFont}, {dialog.txtTitle, &dialog.TitleFont},
               {dialog.txtTextUpper, &dialog.TextUpperFont}, {dialog.txtTextLower, &dialog.TextLowerFont},
               {dialog.txtFooter, &dialog.FooterFont},      {dialog.cmbFooterMiddle, &dialog.FooterFont}};
  // CurrentFont points at the dialog's own font field, so tool bar changes go straight into that
  // field.
  for (const auto& c : cases) {
    dialog.EnterTextBox(c.Box);
    EXPECT_EQ(dialog.CurrentFont(), c.Font) << c.Box->objectName().toStdString();
  }
  // A box outside the header tab leaves the current font.
  dialog.EnterTextBox(dialog.udTop);
  EXPECT_EQ(dialog.CurrentFont(), &dialog.FooterFont);

  // Entering a box loads the tool bar from that box's font and alignment: the title is Liberation
  // Serif, 16 point, bold and centred.
  dialog.EnterTextBox(dialog.txtTitle);
  EXPECT_EQ(dialog.cmbFontName->currentText(), u"Liberation Serif"_qs);
  EXPECT_EQ(dialog.cmbFontSize->currentText(), u"16"_qs);
  EXPECT_TRUE(dialog.btBold->isChecked());
  EXPECT_FALSE(dialog.btItalic->isChecked());
  EXPECT_TRUE(dialog.btAlignCenter->isChecked());
  EXPECT_FALSE(dialog.btAlignLeft->isChecked());

  // The tool bar changes the current font only.
  Choose(dialog.cmbFontSize, dialog.cmbFontSize->findText(u"24"_qs));
  // Bold was on for the title, so this click turns it off. The italic click turns italic on.
  dialog.btBold->click();
  dialog.btItalic->click();
  dialog.cmbFontName->setEditText(u"Liberation Mono"_qs);
  // The typed font name takes effect only when editing finishes.
  emit dialog.cmbFontName->lineEdit()->editingFinished();
  EXPECT_EQ(dialog.TitleFont.pointSize(), 24);
  EXPECT_FALSE(dialog.TitleFont.bold());
  EXPECT_TRUE(dialog.TitleFont.italic());
  EXPECT_EQ(dialog.TitleFont.family(), u"Liberation Mono"_qs);
  // The header font, which was not current, keeps its 10 points.
  EXPECT_EQ(dialog.HeaderFont.pointSize(), 10);
  // A typed size that is not a number changes nothing.
  dialog.cmbFontSize->setEditText(u"big"_qs);
  // "big" is not a number, so the size stays at 24 and the box shows 24 again.
  emit dialog.cmbFontSize->lineEdit()->editingFinished();
  EXPECT_EQ(dialog.TitleFont.pointSize(), 24);
  EXPECT_EQ(dialog.cmbFontSize->currentText(), u"24"_qs);

  // The font dialog's choice becomes the current font.
  dialog.FontDialog = [](QFont& font, QWidget*) {
    font = QFont(u"Liberation Sans"_qs, 30);
    return true;
  };
  // The footer's left section box makes the footer font current.
  dialog.EnterTextBox(dialog.cmbFooterLeft);
  dialog.btFont->click();
  EXPECT_EQ(dialog.FooterFont.pointSize(), 30);
  // After the font dialog, the size box is refreshed from the new font.
  EXPECT_EQ(dialog.cmbFontSize->currentText(), u"30"_qs);
  dialog.reject();
}

TEST(TfrmWubSetup, AlignmentButtonsShowAndSetTheBoxAlignment) {
  TFakePrinterPort port = MakePort();
  TfrmWubSetup dialog(nullptr, &port);
  FillAndShow(dialog);
  dialog.EnterTextBox(dialog.txtTextUpper);
  dialog.btAlignRight->click();
  EXPECT_EQ(dialog.txtTextUpper->Alignment(), TWubCustomMemo::taRightJustify);
  EXPECT_TRUE(dialog.btAlignRight->isChecked());
  EXPECT_FALSE(dialog.btAlignLeft->isChecked());
  // A section box works on its band's text box.
  dialog.EnterTextBox(dialog.cmbFooterLeft);
  dialog.btAlignCenter->click();
  EXPECT_EQ(dialog.txtFooter->Alignment(), TWubCustomMemo::taCenter);
  // Re-entering the upper text box shows its right alignment again, and only that button is
  // checked.
  dialog.EnterTextBox(dialog.txtTextUpper);
  EXPECT_TRUE(dialog.btAlignRight->isChecked());
  EXPECT_FALSE(dialog.btAlignCenter->isChecked());
  dialog.reject();
}

TEST(TfrmWubSetup, CheckBoxesShowTheBandBoxes) {
  TFakePrinterPort port = MakePort();
  TfrmWubSetup dialog(nullptr, &port);
  FillAndShow(dialog);
  // Each click of the footer check box toggles the visibility of the footer's text box.
  dialog.chckFooter->click();
  EXPECT_FALSE(dialog.txtFooter->isHidden());
  dialog.chckFooter->click();
  EXPECT_TRUE(dialog.txtFooter->isHidden());
  dialog.chckHeader->click();
  EXPECT_TRUE(dialog.txtHeader->isHidden());
  dialog.reject();
}

TEST(TfrmWubSetup, SectionItemsAreInTheLoadedLanguage) {
  const TestSupport::TBuiltinLanguage arabic(u"arabic.local"_qs);
  TFakePrinterPort port = MakePort();
  // The dialog is never shown here: the section items are already translated by construction.
  TfrmWubSetup dialog(nullptr, &port);
  for (const QComboBox* box : {dialog.cmbHeaderLeft, dialog.cmbHeaderMiddle, dialog.cmbHeaderRight,
                               dialog.cmbFooterLeft, dialog.cmbFooterMiddle, dialog.cmbFooterRight}) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items.append(box->itemText(i));
    EXPECT_EQ(items, (QStringList{u"نص"_qs, u"رقم الصفحة"_qs, u"التاريخ"_qs, u"الوقت"_qs})) << box->objectName().toStdString();
  }
}

// The style buttons show the first letter of their Arabic hints in their style, not B, I and U.
TEST(TfrmWubSetup, StyleButtonsShowTheirOwnLetters) {
  const TestSupport::TBuiltinLanguage arabic(u"arabic.local"_qs);
  TFakePrinterPort port = MakePort();
  TfrmWubSetup dialog(nullptr, &port);
  // The icon is rendered at 20 by 20 pixels, the same size as the reference pictures drawn below.
  const auto picture = [](const QToolButton* button) { return button->icon().pixmap(20, 20).toImage(); };
  const auto latin = [](const char* letter, bool bold, bool italic) {
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1.6));
    QFont font(u"Liberation Serif"_qs);
    font.setPixelSize(15);
    font.setBold(bold);
    font.setItalic(italic);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 20, 19), Qt::AlignCenter, QString::fromLatin1(letter));
    return image;
  };
  const QImage bold = picture(dialog.btBold);
  const QImage italic = picture(dialog.btItalic);
  const QImage underline = picture(dialog.btUnderline);
  ASSERT_FALSE(bold.isNull());
  EXPECT_NE(bold, italic);
  EXPECT_NE(italic, underline);
  // Both images are compared in one pixel format, so only the drawing can make them differ.
  EXPECT_NE(bold.convertToFormat(QImage::Format_ARGB32_Premultiplied), latin("B", true, false));
  EXPECT_NE(italic.convertToFormat(QImage::Format_ARGB32_Premultiplied), latin("I", false, true));
  // The buttons carry only icons, so no Latin letter appears as their text.
  for (const QToolButton* button : {dialog.btBold, dialog.btItalic, dialog.btUnderline})
    EXPECT_TRUE(button->text().isEmpty()) << button->objectName().toStdString();
}

namespace {

// Every text of the dialog, for checking the language it is in.
QStringList DialogTexts(const TfrmWubSetup& dialog) {
  QStringList texts{dialog.windowTitle()};
  for (int tab = 0; tab < dialog.PageControl1->count(); ++tab) texts.append(dialog.PageControl1->tabText(tab));
  for (const QLabel* label : dialog.findChildren<QLabel*>()) texts.append(label->text());
  for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
    texts << button->text() << button->toolTip();
  for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) texts.append(group->title());
  for (const QComboBox* box : {dialog.cmbQuality, dialog.cmbHeaderLeft})
    for (int i = 0; i < box->count(); ++i) texts.append(box->itemText(i));
  texts << dialog.cmbFontSize->toolTip() << dialog.cmbFontSize->statusTip();
  // Unset texts and tips are dropped, so empty strings neither count towards the total nor reach
  // the language check.
  texts.removeAll(QString());
  return texts;
}

bool HasArabicLetters(const QString& text) {
  // A character counts as Arabic when its code lies in U+0600 to U+06FF. Arabic-Indic digits fall
  // in that range too.
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

}  // namespace

// The dialog's texts come from the loaded language: English throughout in English, Arabic in Arabic.
TEST(TfrmWubSetup, TextsAreInTheLoadedLanguage) {
  // One port serves both languages. The English block's language object is destroyed at its
  // closing brace, before Arabic is loaded.
  TFakePrinterPort port = MakePort();
  {
    const TestSupport::TBuiltinLanguage english(u"english.local"_qs);
    TfrmWubSetup dialog(nullptr, &port);
    FillAndShow(dialog);
    const QStringList texts = DialogTexts(dialog);
    // More than 30 texts, so the language check cannot pass on a nearly empty collection.
    EXPECT_GT(texts.size(), 30);
    for (const QString& text : texts) EXPECT_FALSE(HasArabicLetters(text)) << text.toStdString();
    EXPECT_EQ(dialog.windowTitle(), u"Page Setup"_qs);
    EXPECT_EQ(dialog.cmbQuality->itemText(0), u"1200 dots per inch"_qs);
    EXPECT_EQ(dialog.rbPortrait->text(), u"P&ortrait"_qs);
    dialog.reject();
  }
  const TestSupport::TBuiltinLanguage arabic(u"arabic.local"_qs);
  TfrmWubSetup dialog(nullptr, &port);
  FillAndShow(dialog);
  const QStringList texts = DialogTexts(dialog);
  for (const char* expected : {"إعداد الصفحة", "هوامش", "رأس/تذييل الصفحة", "طباعة ط&ولية", "% من الحجم العادي",
                               "نصّ سفلي:", "محاذاة لليمين", "ترويس"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
  dialog.reject();
}

namespace {

// One picture of each tab in the language given, for review.
void PictureTheTabs(const char* language, const QString& suffix) {
  // The language stays loaded until this helper returns.
  const TestSupport::TBuiltinLanguage loaded(QString::fromLatin1(language));
  TFakePrinterPort port = MakePort();
  TfrmWubSetup dialog(nullptr, &port);
  FillAndShow(dialog);
  dialog.chckFooter->setChecked(true);
  dialog.txtFooter->SetText(u"أعدّه البرنامج"_qs);
  // The output folder comes from a compile-time definition and is created if missing.
  const QString folder = QStringLiteral(VEROQ_TEST_OUTPUT_DIR);
  QDir().mkpath(folder);
  // File names by tab position: page, margins, header and the fourth tab.
  const char* names[] = {"page", "margins", "header", "sheet"};
  for (int tab = 0; tab < dialog.PageControl1->count(); ++tab) {
    dialog.PageControl1->setCurrentIndex(tab);
    // On the margins and header tabs, a box is entered first, so the picture shows a highlighted
    // shape and a loaded tool bar.
    if (tab == 1) dialog.EnterMarginBox(dialog.udTitle);
    if (tab == 2) dialog.EnterTextBox(dialog.txtTitle);
    const QImage picture = dialog.grab().toImage();
    EXPECT_GT(picture.width(), 300);
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/fgpSetup_%1%2.png").arg(QLatin1String(names[tab]), suffix)));
  }
  // Left to right (a left-to-right report) the texts keep their language and the sections their places.
  dialog.setLayoutDirection(Qt::LeftToRight);
  dialog.PageControl1->setCurrentWidget(dialog.tabHeader);
  // Events are processed so the layout is redone for the new direction before widget positions are
  // mapped.
  QApplication::processEvents();
  // Left to right, the left section box must lie left of the right section box on the header tab.
  EXPECT_LT(dialog.cmbHeaderLeft->mapTo(&dialog, QPoint()).x(),
            dialog.cmbHeaderRight->mapTo(&dialog, QPoint()).x());
  EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/fgpSetup_header_ltr%1.png").arg(suffix)));
  dialog.reject();
}

}  // namespace

TEST(TfrmWubSetup, PicturesOfTheTabs) {
  // The Arabic pictures have no file name suffix, and the English ones end in _en.
  PictureTheTabs("arabic.local", QString());
  PictureTheTabs("english.local", u"_en"_qs);
}
