// File dialogs, drawing helpers and the hourglass cursor of QivUtil. The open and save dialogs are
// reached through the IFileDialogs seam, so tests replace them and never block on a modal window;
// the default shows Qt's standard dialog through ExecFileDialog and never changes the process's
// current directory.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QStyleOption>
#include <QTextOption>
#include <QTreeView>
#include <cmath>

#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/u_Options.h"

namespace {

const QString kFileDialogContext = QStringLiteral("file_dialog");

// The program's own title of a file dialog ("Open", "Save As", "Choose Folder"), in its language.
QString FileDialogTitle(const QString& title) { return TranslateInContext(title, kFileDialogContext); }

class TQtFileDialogs final : public IFileDialogs {
 public:
  QString OpenFileName(const QString& filter, const QString& folder) override {
    QFileDialog dialog(QApplication::activeWindow(), FileDialogTitle(QStringLiteral("Open")), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return ExecFileDialog(dialog);
  }
  QString SaveFileName(const QString& startPath, const QString& filter) override {
    QFileDialog dialog(QApplication::activeWindow(), FileDialogTitle(QStringLiteral("Save As")), startPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return ExecFileDialog(dialog);
  }
};

IFileDialogs* gFileDialogs = nullptr;

IFileDialogs& FileDialogs() {
  static TQtFileDialogs qtDialogs;
  return gFileDialogs ? *gFileDialogs : qtDialogs;
}

// One pattern of a filter: "*.*" means every file, a bare extension ".xls" means "*.xls".
QString ConvertPattern(const QString& pattern) {
  const QString trimmed = TrimText(pattern);
  if (trimmed == QLatin1String("*.*")) return QStringLiteral("*");
  if (trimmed.startsWith(QLatin1Char('.')) && !trimmed.contains(QLatin1Char('*'))) return QLatin1Char('*') + trimmed;
  return trimmed;
}

// Draws a combo box's shown text in the box's own direction. Qt's painter takes the application's
// direction, so a left-to-right box in a right-to-left program would still show "/home/trees" as
// "home/trees/".
class TOwnDirectionComboStyle final : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element != CE_ComboBoxLabel) return QProxyStyle::drawControl(element, option, painter, widget);
    painter->save();
    painter->setLayoutDirection(option->direction);
    QProxyStyle::drawControl(element, option, painter, widget);
    painter->restore();
  }
};

// The file list's names, sizes and dates read left to right inside the cells of a list of either
// direction ("آل الهاشمي.vrq", "4.59 MiB"); the types are words of the desktop's language.
class TFileListDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    constexpr int kTypeColumn = 2;
    if (index.column() != kTypeColumn) option->text = IsolateLeftToRight(option->text);
  }
};

// The detailed list of Qt's file dialog shows its size, type and date columns whole and gives the
// name column the rest of its width, rather than keeping fixed widths that cut the others while
// part of the list stays empty.
void FitFileListColumns(QFileDialog& dialog) {
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  dialog.setItemDelegate(new TFileListDelegate(&dialog));
  if (!list) return;
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// The widgets of Qt's own file dialog (none when the desktop's dialog is used) made to read right:
// - in a right-to-left dialog Qt's style draws a button's caption next to its icon against the
//   button's left edge, where the frame cuts its last letter and marks ("ألغِ" shows as "ألغ"), so
//   there the buttons show their captions alone, centred;
// - the folder box and the file name box hold paths, which read left to right in every language;
// - the list's columns fit their contents, and its names, sizes and dates read left to right.
void FitFileDialogWidgets(QFileDialog& dialog) {
  if (dialog.isRightToLeft())
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
      for (QPushButton* button : buttons->findChildren<QPushButton*>()) button->setIcon(QIcon());
  if (auto* folders = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
    folders->setLayoutDirection(Qt::LeftToRight);
    auto* style = new TOwnDirectionComboStyle;
    style->setParent(folders);
    folders->setStyle(style);
  }
  if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) ShowFileNameLeftToRight(*name);
  FitFileListColumns(dialog);
}

// Rounds to the nearest integer, ties to even.
int RoundEven(double value) { return int(std::nearbyint(value)); }

}  // namespace

QString ConvertFilterToQt(const QString& filter) {
  const QStringList pieces = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i < pieces.size(); i += 2) {
    const QString description = TrimText(pieces.at(i));
    // A description without patterns stands for its own text as the pattern.
    const QString patternText = i + 1 < pieces.size() ? pieces.at(i + 1) : description;
    QStringList patterns;
    for (const QString& pattern : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString converted = ConvertPattern(pattern);
      if (!converted.isEmpty()) patterns.append(converted);
    }
    if (patterns.isEmpty()) continue;
    // Patterns read left to right in a text of any direction: those named in the description as
    // isolates, and the bracketed list as an isolate that the line's end closes, since the dialog
    // reads the patterns from the brackets that end the filter.
    const QString joined = patterns.join(QLatin1Char(' '));
    QStringList words = (description.isEmpty() ? joined : description).split(QLatin1Char(' '));
    for (QString& word : words)
      if (word.contains(QLatin1Char('*')) || word.startsWith(QLatin1Char('.'))) word = IsolateLeftToRight(word);
    filters.append(words.join(QLatin1Char(' ')) + QLatin1Char(' ') + QChar(0x2066) + QLatin1Char('(') + joined +
                   QLatin1Char(')'));
  }
  return filters.join(QStringLiteral(";;"));
}

void SetFileDialogs(IFileDialogs* dialogs) { gFileDialogs = dialogs; }

QSize FileDialogSize(const QWidget& dialog) {
  const QFontMetrics metrics(dialog.font());
  QSize size(Options.FileDialogWidth, Options.FileDialogHeight);
  if (size.width() <= 0 || size.height() <= 0) size = QSize(metrics.averageCharWidth() * 110, metrics.lineSpacing() * 32);
  size = size.expandedTo(dialog.minimumSizeHint());
  if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size());
  return size;
}

void PrepareFileDialog(QFileDialog& dialog) {
  FitFileDialogWidgets(dialog);
  dialog.resize(FileDialogSize(dialog));
}

QString ExecFileDialog(QFileDialog& dialog) {
  PrepareFileDialog(dialog);
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  Options.FileDialogWidth = dialog.width();
  Options.FileDialogHeight = dialog.height();
  return chosen ? dialog.selectedFiles().constFirst() : QString();
}

QString BrowseFolder(const QString& startFolder) {
  QFileDialog dialog(QApplication::activeWindow(), FileDialogTitle(QStringLiteral("Choose Folder")), startFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return ExecFileDialog(dialog);
}

void ShowFileNameLeftToRight(QLineEdit& box) {
  box.setLayoutDirection(Qt::LeftToRight);
  box.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
  // The direction key is the one way Qt offers to fix the direction a line edit reads its text in;
  // it lasts for the box's life, through every later text.
  QKeyEvent leftToRight(QEvent::KeyPress, Qt::Key_Direction_L, Qt::NoModifier);
  QCoreApplication::sendEvent(&box, &leftToRight);
}

QString BrowseOpenFile(const QString& filter, const QString& initialFolder) {
  return FileDialogs().OpenFileName(ConvertFilterToQt(filter), initialFolder);
}

QString BrowseSaveFile(const QString& fileName, const QString& filter) {
  const QString name = TrimText(fileName);
  const QString startPath = name.isEmpty() ? QDir::currentPath() : QDir::current().absoluteFilePath(name);
  return FileDialogs().SaveFileName(startPath, ConvertFilterToQt(filter));
}

QString BrowseExportFile(const QString& fileName, const QString& filter, const QString& nearFile) {
  QString folder = QDir::homePath();
  const QString nearFolder = TrimText(nearFile).isEmpty() ? QString() : QFileInfo(nearFile).absolutePath();
  for (const QString& candidate : {Options.ExportFolder, nearFolder})
    if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
      folder = candidate;
      break;
    }
  const QString name = TrimText(fileName);
  const QString startPath = name.isEmpty() ? folder : QDir(folder).absoluteFilePath(name);
  const QString chosen = FileDialogs().SaveFileName(startPath, ConvertFilterToQt(filter));
  if (!TrimText(chosen).isEmpty()) Options.ExportFolder = QFileInfo(chosen).absolutePath();
  return chosen;
}

QRect FitRect(const QRect& bounds, const QRect& source) {
  const double sourceWidth = qMax(1, source.width());
  const double sourceHeight = qMax(1, source.height());
  const int boundsWidth = qMax(0, bounds.width());
  const int boundsHeight = qMax(0, bounds.height());
  const double scale = qMin(boundsWidth / sourceWidth, boundsHeight / sourceHeight);
  const int width = RoundEven(sourceWidth * scale);
  const int height = RoundEven(sourceHeight * scale);
  return QRect(bounds.left() + (boundsWidth - width) / 2, bounds.top() + (boundsHeight - height) / 2, width, height);
}

QColor LightenColor(const QColor& color, int percent) {
  const int p = qBound(0, percent, 100);
  auto lighten = [p](int c) {
    // c + (255 - c) * p / 100 rounded to the nearest integer, ties to even, in exact integers.
    const int scaled = (255 - c) * p;
    int step = scaled / 100;
    const int rest = scaled % 100;
    if (rest > 50 || (rest == 50 && step % 2 == 1)) ++step;
    return c + step;
  };
  QColor result = color.toRgb();
  result.setRgb(lighten(result.red()), lighten(result.green()), lighten(result.blue()), result.alpha());
  return result;
}

QColor ColorFromBgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

quint32 ColorToBgr(const QColor& color) {
  const QColor rgb = color.toRgb();
  return quint32(rgb.red()) | quint32(rgb.green()) << 8 | quint32(rgb.blue()) << 16;
}

void DrawRightToLeftText(QPainter& painter, int rightX, int top, const QString& text) {
  const QFontMetricsF metrics(painter.font(), painter.device());
  const qreal width = metrics.horizontalAdvance(text);
  QTextOption option(Qt::AlignRight | Qt::AlignTop);
  option.setTextDirection(Qt::RightToLeft);
  option.setWrapMode(QTextOption::NoWrap);
  painter.drawText(QRectF(rightX - width, top, width, metrics.height()), text, option);
}

THourglass::THourglass() : FActive(qGuiApp != nullptr) {
  if (FActive) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

THourglass::~THourglass() {
  if (FActive) QGuiApplication::restoreOverrideCursor();
}
