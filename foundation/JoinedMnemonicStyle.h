#pragma once
// Captions with an accelerator mark drawn with their letters joined. Qt draws "ت&كبير" by shaping
// the text in pieces split at the underlined letter, so Arabic letters lose their joined forms
// ("ت كبير"). TJoinedMnemonicStyle wraps the application's style: every caption the style draws
// with a mnemonic (push, tool, check and radio buttons, group boxes, labels with a buddy, tabs, menu
// bar items, menu items) is drawn as one shaped run, and the accelerator letter's underline is drawn
// separately under its glyphs (none when SH_UnderlineShortcut says so). Alt+letter is untouched: Qt
// finds the shortcut from the widget's text, not from its drawing. A push button that has the
// keyboard focus also gets a focus ring inside its frame, the default button too.
//
// Call InstallJoinedMnemonicStyle() once, after the QApplication exists and after any style was
// chosen (QApplication::setStyle or -style): it wraps the style that is current then. fMsg's
// message box relies on it for its buttons.

#include <QProxyStyle>
#include <QString>

// The caption without its "&" marks ("&&" stands for "&"), and the position of the accelerator
// letter in it (-1 when there is none).
QString WithoutAccelerator(const QString& caption, int* accelerator = nullptr);

class TJoinedMnemonicStyle final : public QProxyStyle {
 public:
  // Wraps `base` (owned from now on); nullptr wraps the platform's default style.
  explicit TJoinedMnemonicStyle(QStyle* base = nullptr);

  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};

// Makes the application's style a TJoinedMnemonicStyle around the style current now; does nothing
// when it already is one. Needs the QApplication.
void InstallJoinedMnemonicStyle();
