#include "controls/GridFiles.h"

#include "controls/GridMarkup.h"
#include "controls/WubGridModel.h"
#include "controls/uGridSort.h"
#include "foundation/QivUtil.h"
#include "platform/DesktopOpener.h"
#include "platform/SafeSave.h"
#include "foundation/TextFile.h"
#include "foundation/uLocal.h"

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QUrl>
#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

using Tr::_;

namespace {

std::function<bool(const QString&)>& ShellOpener() {
  static std::function<bool(const QString&)> opener;
  return opener;
}

// A translated message with the file name in place of its "%s".
QString FileMessage(const QString& translated, const QString& fileName) {
  return SafeFormat(translated, {IsolateLeftToRight(QDir::toNativeSeparators(fileName))});
}

// UTF-16 without a BOM, told by where its NUL bytes are: the high bytes of ASCII characters.
bool DecodeUtf16ByNulPattern(const QByteArray& bytes, QString& text) {
  if (bytes.isEmpty() || bytes.size() % 2 != 0) return false;
  qsizetype evenNuls = 0, oddNuls = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\0') ++(i % 2 == 0 ? evenNuls : oddNuls);
  if ((evenNuls == 0) == (oddNuls == 0)) return false;  // no NULs, or NULs in both places
  QStringDecoder decoder(oddNuls > 0 ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                         QStringConverter::Flag::Stateless);
  text = decoder.decode(bytes);
  if (decoder.hasError()) return false;
  ReplaceLoneSurrogates(text);
  return true;
}

bool AtLineEnd(const QString& text, qsizetype pos) {
  return pos >= text.size() || text[pos] == QLatin1Char('\n') || text[pos] == QLatin1Char('\r');
}

qsizetype SkipLineEnd(const QString& text, qsizetype pos) {
  if (pos < text.size() && text[pos] == QLatin1Char('\r')) ++pos;
  if (pos < text.size() && text[pos] == QLatin1Char('\n')) ++pos;
  return pos;
}

// The field at `pos` (a quoted one when csv and it opens with a quote that is closed later).
QString ReadField(const QString& text, qsizetype& pos, QChar delimiter, bool csv) {
  const auto plainEnd = [&](qsizetype from) {
    while (!AtLineEnd(text, from) && text[from] != delimiter) ++from;
    return from;
  };
  if (csv && pos < text.size() && text[pos] == QLatin1Char('"')) {
    QString value;
    qsizetype p = pos + 1;
    for (;;) {
      const qsizetype quote = text.indexOf(QLatin1Char('"'), p);
      if (quote < 0) break;  // never closed: the field stays as written
      value += QStringView(text).mid(p, quote - p);
      if (quote + 1 < text.size() && text[quote + 1] == QLatin1Char('"')) {
        value += QLatin1Char('"');
        p = quote + 2;
        continue;
      }
      pos = plainEnd(quote + 1);  // text after the closing quote is dropped
      return value;
    }
  }
  const qsizetype end = plainEnd(pos);
  QString value = text.mid(pos, end - pos);
  pos = end;
  return value;
}

// Whether lines that start with `comment` are comments. Not when the mark is the delimiter (every
// line would be one), nor in a comma file when it is the double quote, which opens a quoted field.
bool MarksComments(QChar comment, QChar delimiter, bool csv) {
  return !comment.isNull() && comment != delimiter && !(csv && comment == QLatin1Char('"'));
}

bool NeedsCsvQuotes(const QString& field, QChar delimiter) {
  return field.contains(delimiter) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n')) ||
         field.contains(QLatin1Char('\r'));
}

QString CsvQuoted(QString field) {
  field.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + field + QLatin1Char('"');
}

// libxlsxwriter's workbook, closed (and freed) when it goes out of scope unless Close ran.
struct TWorkbookCloser {
  void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

lxw_format* NewFormat(lxw_workbook* workbook, double size, bool bold, lxw_color_t rgb) {
  lxw_format* format = workbook_add_format(workbook);
  format_set_font_size(format, size);
  if (bold) format_set_bold(format);
  if (rgb != LXW_COLOR_BLACK) format_set_font_color(format, rgb);
  return format;
}

// Writes the workbook of `grid` to `path`; false when libxlsxwriter fails.
bool WriteWorkbook(const TWubGridModel& grid, const QString& path, const QString& title, const QString& footer) {
  const QByteArray pathBytes = QFile::encodeName(path);
  // Rows are written in order, so the sheet streams to disk with its strings inline: the time and
  // memory grow with the cells alone (a shared-string table grows faster on large grids).
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  std::unique_ptr<lxw_workbook, TWorkbookCloser> book(workbook_new_opt(pathBytes.constData(), &options));
  if (!book) return false;
  lxw_workbook* workbook = book.get();
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  if (!sheet) return false;
  if (grid.RightToLeft()) worksheet_right_to_left(sheet);

  lxw_format* body = NewFormat(workbook, 12, false, LXW_COLOR_BLACK);
  lxw_format* titleFormat = NewFormat(workbook, 14, true, 0x0000FF);
  lxw_format* header = NewFormat(workbook, 12, true, 0x000080);
  format_set_text_wrap(header);
  lxw_format* footerFormat = NewFormat(workbook, 12, true, 0x0000FF);
  lxw_format* dateFormat = NewFormat(workbook, 12, false, LXW_COLOR_BLACK);
  format_set_num_format(dateFormat, "yyyy/mm/dd");

  worksheet_write_string(sheet, 0, 0, title.toUtf8().constData(), titleFormat);
  worksheet_set_column(sheet, 0, 0, 6, nullptr);
  worksheet_set_row(sheet, 2, 30, header);
  worksheet_repeat_rows(sheet, 2, 2);

  // Sheet column B on holds the exported grid columns (column 0 never is), with matching widths.
  QList<int> columns;
  for (int col = 1; col < grid.ColCount(); ++col)
    if (grid.ColWidths(col) > 4) columns.append(col);
  for (int i = 0; i < columns.size(); ++i) {
    const double width = std::clamp(grid.ColWidths(columns[i]) / 7, 0, 50);
    worksheet_set_column(sheet, lxw_col_t(i + 1), lxw_col_t(i + 1), width, nullptr);
  }

  for (int row = 0; row < grid.RowCount(); ++row) {
    const lxw_row_t sheetRow = lxw_row_t(row + 2);
    lxw_format* cellFormat = row < grid.FixedRows() ? header : body;
    bool cancel = false;  // a Cancel ends this row only
    for (int i = 0; i < columns.size(); ++i) {
      QString text = StripMarkup(grid.Cells(columns[i], row));
      if (grid.OnExport) grid.OnExport(TExportTarget::etExcel, columns[i], row, text, cancel);
      if (cancel) break;
      const lxw_col_t sheetCol = lxw_col_t(i + 1);
      int day = 0, month = 0, year = 0;
      if (grid.RightToLeft() && row >= grid.FixedRows() && IsDayMonthYearDate(text, day, month, year) &&
          year >= 1900) {
        lxw_datetime date{year, month, day, 0, 0, 0};
        if (worksheet_write_datetime(sheet, sheetRow, sheetCol, &date, dateFormat) == LXW_NO_ERROR) continue;
      }
      // A blank cell stays empty (formatted), so the spreadsheet counts and tests it as empty.
      if (TrimText(text).isEmpty()) {
        worksheet_write_blank(sheet, sheetRow, sheetCol, cellFormat);
        continue;
      }
      // Every cell is a string: "=..." never becomes a formula and "0501" keeps its zero.
      if (worksheet_write_string(sheet, sheetRow, sheetCol, text.toUtf8().constData(), cellFormat) != LXW_NO_ERROR)
        break;  // an error ends this row only
    }
  }
  worksheet_write_string(sheet, lxw_row_t(grid.RowCount() + 4), 0, footer.toUtf8().constData(), footerFormat);
  return workbook_close(book.release()) == LXW_NO_ERROR;
}

}  // namespace

QChar GridFieldDelimiter(const QString& name) {
  const QString upper = AsciiUpperCase(name);
  if (name.isEmpty() || upper == QLatin1String("TAB")) return QLatin1Char('\t');
  if (upper == QLatin1String("SEMICOLON")) return QLatin1Char(';');
  if (upper == QLatin1String("SPACE")) return QLatin1Char(' ');
  if (upper == QLatin1String("COMMA")) return QLatin1Char(',');
  return name.front();
}

bool DecodeGridFileBytes(const QByteArray& bytes, QString& text) {
  const bool hasBom = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
  if (!hasBom && DecodeUtf16ByNulPattern(bytes, text)) return true;
  if (!DecodeTextBytes(bytes, text)) return false;
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return true;
}

QList<QStringList> ParseGridText(const QString& text, QChar delimiter, QChar comment, bool csv) {
  const bool comments = MarksComments(comment, delimiter, csv);
  QList<QStringList> records;
  qsizetype pos = 0;
  while (pos < text.size()) {
    if (AtLineEnd(text, pos) || (comments && text[pos] == comment)) {
      while (!AtLineEnd(text, pos)) ++pos;
      pos = SkipLineEnd(text, pos);
      continue;
    }
    QStringList fields;  // no room reserved: one wide line must not widen the others
    for (;;) {
      fields.append(ReadField(text, pos, delimiter, csv));
      if (pos < text.size() && text[pos] == delimiter) {
        ++pos;
        continue;
      }
      break;
    }
    records.append(std::move(fields));
    pos = SkipLineEnd(text, pos);
  }
  return records;
}

QString GridLineText(const QStringList& fields, QChar delimiter, QChar comment, bool csv) {
  const bool comments = MarksComments(comment, delimiter, csv);
  QStringList out;
  out.reserve(fields.size());
  for (qsizetype i = 0; i < fields.size(); ++i) {
    QString field = fields[i];
    const bool commentStart = comments && i == 0 && field.startsWith(comment);
    if (csv) {
      if (commentStart || NeedsCsvQuotes(field, delimiter)) field = CsvQuoted(field);
    } else {
      field.replace(delimiter, QLatin1Char(' '));
      field.replace(QLatin1String("\r\n"), QLatin1String(" "));
      field.replace(QLatin1Char('\r'), QLatin1Char(' '));
      field.replace(QLatin1Char('\n'), QLatin1Char(' '));
      if (commentStart) field.prepend(QLatin1Char(' '));
    }
    out.append(field);
  }
  QString line = out.join(delimiter);
  if (line.isEmpty()) line = csv ? QStringLiteral("\"\"") : QStringLiteral(" ");
  return line;
}

bool IsDayMonthYearDate(const QString& text, int& day, int& month, int& year) {
  QString s;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ')) continue;
    if (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('-'))
      s += QLatin1Char('-');
    else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) s += c;
    else s += QLatin1Char(' ');
  }
  const QStringList parts = s.split(QLatin1Char('-'));
  if (parts.size() < 3) return false;
  day = StrToIntOrZero(parts[0]);
  month = StrToIntOrZero(parts[1]);
  year = StrToIntOrZero(parts[2]);
  return year >= 1 && QDate(year, month, day).isValid();
}

void SetShellOpener(std::function<bool(const QString& fileName)> opener) { ShellOpener() = std::move(opener); }

bool ShellOpenFile(const QString& fileName, std::function<void()> onFailed) {
  if (ShellOpener()) return ShellOpener()(fileName);
  if (!QFileInfo::exists(fileName)) return false;
  const QUrl url = QUrl::fromLocalFile(fileName);
  return onFailed ? OpenWithDesktop(url, std::move(onFailed)) : QDesktopServices::openUrl(url);
}

QString GridExportFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/veroq-export");
  QDir().mkpath(folder);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return folder;
}

// ---- The model's file members ----

TGridFileResult TWubGridModel::LoadFromFile(const QString& FileName, bool HeaderInFile) {
  TGridFileResult result;
  result.FileName = FileName;
  const THourglass hourglass;
  QFile file(FileName);
  QString text;
  if (!file.open(QIODevice::ReadOnly) || !DecodeGridFileBytes(file.readAll(), text)) {
    result.Error = FileMessage(_(QStringLiteral("Cannot read the file \"%s\".")), FileName);
    return result;
  }
  const bool csvFile = FileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
  const QChar delimiter = csvFile ? QLatin1Char(',') : GridFieldDelimiter(FieldDelimiter);
  const QChar comment = CommentDelimiter.isEmpty() ? QChar() : CommentDelimiter.front();
  QList<QStringList> records = ParseGridText(text, delimiter, comment, delimiter == QLatin1Char(','));
  text.clear();

  BeginUpdate();
  ClearData();
  SetColCount(2);
  const int firstRow = HeaderInFile ? FixedRows() - 1 : FixedRows();
  int widest = 0;
  for (const QStringList& fields : records) widest = std::max(widest, int(fields.size()));
  SetColCount(std::max(2, FixedCols() + widest));
  SetRowCount(std::max(RowCount(), firstRow + int(records.size())));
  for (int i = 0; i < records.size(); ++i) {
    const int row = firstRow + i;
    if (row < 0) continue;  // a header line for a grid without a header row
    // A row holds the texts of its fields only, so memory follows the cells in the file.
    QStringList& fields = records[i];
    const int width = FixedCols() + int(fields.size());
    TGridRowCells& held = FRows[row].Cells;
    QStringList cells = held.ToList(width);
    std::move(fields.begin(), fields.end(), cells.begin() + FixedCols());
    fields.clear();
    TGridRowCells taken(std::move(cells), width);
    // What the row held past its last field (a header row's captions) stays.
    held.Clear(0, width - 1);
    for (int col = width; !held.IsEmpty() && col < ColCount(); ++col) {
      taken.Set(col, held.At(col));
      held.Set(col, QString());
    }
    held = std::move(taken);
  }
  NotifyData();
  EndUpdate();
  result.Ok = true;
  return result;
}

TGridFileResult TWubGridModel::SaveToFile(const QString& FileName, bool IncludeHeader) const {
  TGridFileResult result;
  result.FileName = FileName;
  if (TrimText(FileName).isEmpty()) {
    result.Ok = true;
    return result;
  }
  const THourglass hourglass;
  const QChar delimiter = GridFieldDelimiter(FieldDelimiter);
  const QChar comment = CommentDelimiter.isEmpty() ? QChar() : CommentDelimiter.front();
  const bool csv = delimiter == QLatin1Char(',');
  // Written line by line: the whole text is never held twice (UTF-16 and UTF-8) in memory.
  TSafeSave file(FileName);
  bool written = file.Open() && file.Write("\xEF\xBB\xBF");
  for (int row = IncludeHeader ? 0 : FixedRows(); written && row < RowCount(); ++row) {
    QStringList fields;
    bool cancel = false;  // a Cancel ends this row only
    for (int col = FixedCols(); col < ColCount(); ++col) {
      QString s = StripMarkup(Cells(col, row));
      if (OnExport) OnExport(TExportTarget::etText, col, row, s, cancel);
      if (cancel) break;
      fields.append(s);
    }
    written = file.Write((GridLineText(fields, delimiter, comment, csv) + QLatin1String("\r\n")).toUtf8());
  }
  if (!written || !file.Commit()) {
    result.Error = FileMessage(_(QStringLiteral("Cannot write the file \"%s\".")), FileName);
    return result;
  }
  result.Ok = true;
  return result;
}

TGridFileResult TWubGridModel::ExportToExcel(const QString& FileName, const QString& Title, bool ShowExcel,
                                             const QString& FooterText) const {
  TGridFileResult result;
  QString target = TrimText(FileName).isEmpty() ? QString() : FileName;
  if (target.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) target += QLatin1Char('x');
  if (target.isEmpty() && !ShowExcel) {
    result.Ok = true;
    return result;
  }
  const THourglass hourglass;
  // libxlsxwriter writes its own file: write a temporary one, then put it in place safely.
  QTemporaryFile scratch(GridExportFolder() + QStringLiteral("/export-XXXXXX.xlsx"));
  if (!scratch.open()) {
    result.Error = FileMessage(_(QStringLiteral("Cannot create the spreadsheet \"%s\".")), target.isEmpty() ? scratch.fileTemplate() : target);
    return result;
  }
  scratch.close();
  if (target.isEmpty()) {
    scratch.setAutoRemove(false);  // the shown workbook stays in the export folder
    target = scratch.fileName();
  }
  result.FileName = target;
  if (!WriteWorkbook(*this, scratch.fileName(), Title, FooterText)) {
    result.Error = FileMessage(_(QStringLiteral("Cannot create the spreadsheet \"%s\".")), target);
    return result;
  }
  if (target != scratch.fileName()) {
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly) || !SaveFileSafely(target, written.readAll())) {
      result.Error = FileMessage(_(QStringLiteral("Cannot write the file \"%s\".")), target);
      return result;
    }
  }
  if (ShowExcel && !ShellOpenFile(target)) {
    result.Error = FileMessage(_(QStringLiteral("Cannot open the file \"%s\".")), target);
    return result;
  }
  result.Ok = true;
  return result;
}
