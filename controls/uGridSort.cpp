#include "controls/uGridSort.h"

#include "controls/WubGridModel.h"
#include "foundation/QivUtil.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A date key year * 10000 + month * 100 + day (0 for a part not given), so partial and full dates
// sort together.
qint64 DateKey(int year, int month, int day) { return qint64(year) * 10000 + month * 100 + day; }

// The forms the program writes dates in (YmdToText, YmdToPartialText): day, month and year, or
// month and a four-digit year, or a four-digit year, with the same "-", "/", "\" or "." between the parts, 00 for a
// part not given; Arabic-Indic or Persian digits; an era sign after it ("1375 هـ").
std::optional<qint64> ParseProgramDate(const QString& text) {
  static const QRegularExpression form(
      uR"(^(?:(?:(\d{1,2})([-/.\\]))?(\d{1,2})([-/.\\]))?(\d{1,4})(?:[ \x{00A0}]*(?:هـ|ه|م))?$)"_qs);
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const bool hasMonth = match.hasCaptured(3);
  const bool hasDay = match.hasCaptured(1);
  // Without a day the year has four digits, so that plain and decimal numbers are no dates.
  if (!hasDay && match.capturedLength(5) != 4) return std::nullopt;
  if (hasDay && match.captured(2) != match.captured(4)) return std::nullopt;
  const int month = hasMonth ? match.captured(3).toInt() : 0;
  const int day = hasDay ? match.captured(1).toInt() : 0;
  if (month > 12 || day > 31) return std::nullopt;
  return DateKey(match.captured(5).toInt(), month, day);
}

// The locale's short form, and the same with a four-digit year where it writes two.
std::optional<qint64> ParseLocaleShortDate(const QString& text) {
  static const QStringList formats = [] {
    const QString shortForm = QLocale::system().dateFormat(QLocale::ShortFormat);
    QStringList list{shortForm};
    if (!shortForm.contains(QLatin1String("yyyy")) && shortForm.contains(QLatin1String("yy"))) {
      QString longYear = shortForm;
      list.append(longYear.replace(QLatin1String("yy"), QLatin1String("yyyy")));
    }
    return list;
  }();
  for (const QString& format : formats) {
    const QDate date = QDate::fromString(text, format);
    if (date.isValid()) return DateKey(date.year(), date.month(), date.day());
  }
  return std::nullopt;
}

// The date key of a cell text: the program's own forms first (they are what the grids show), then
// the locale's short form.
std::optional<qint64> ParseDate(const QString& text) {
  const QString trimmed = TrimText(text);
  if (trimmed.isEmpty()) return std::nullopt;
  if (const std::optional<qint64> date = ParseProgramDate(NormalizeDigits(trimmed))) return date;
  return ParseLocaleShortDate(trimmed);
}

// What the comparison needs to know of one text, worked out at most once per text during a sort.
class TSortKey {
 public:
  explicit TSortKey(const QString& text) : FText(text) {}

  const QString& Text() const { return FText; }

  bool StartsNumeric() const {
    const QChar c = FText.isEmpty() ? QLatin1Char(' ') : FText.front();
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('.');
  }

  // The number (commas removed); 0 when the text is not a valid number.
  void Number(bool& isFloat, qint64& integer, double& real) {
    if (!FNumberDone) ParseNumber();
    isFloat = FIsFloat;
    integer = FInteger;
    real = FReal;
  }
  bool NumberIsZero() {
    if (!FNumberDone) ParseNumber();
    return FIsFloat ? FReal == 0.0 : FInteger == 0;
  }

  // The date key of the text (ParseDate), or nothing.
  std::optional<qint64> Date() {
    if (!FDateDone) {
      FDateDone = true;
      FDate = ParseDate(FText);
    }
    return FDate;
  }

  // The first 100 characters, ASCII upper-cased (an empty text counts as " ").
  const QString& Folded() {
    if (!FFolded) FFolded = AsciiUpperCase((FText.isEmpty() ? QStringLiteral(" ") : FText).left(100));
    return *FFolded;
  }

 private:
  void ParseNumber() {
    FNumberDone = true;
    QString plain = FText;
    plain.remove(QLatin1Char(','));
    bool ok = false;
    if (plain.contains(QLatin1Char('.'))) {
      FIsFloat = true;
      const double value = plain.toDouble(&ok);  // C locale
      FReal = ok && std::isfinite(value) ? value : 0.0;
    } else {
      const qint64 value = plain.toLongLong(&ok);
      FInteger = ok ? value : 0;
    }
  }

  QString FText;
  bool FNumberDone = false;
  bool FIsFloat = false;
  qint64 FInteger = 0;
  double FReal = 0.0;
  bool FDateDone = false;
  std::optional<qint64> FDate;
  std::optional<QString> FFolded;
};

int CompareKeys(TSortKey& a, TSortKey& b) {
  if (a.Text() == b.Text()) return 0;
  if (a.StartsNumeric()) {
    if (!a.NumberIsZero() && !b.NumberIsZero()) {
      bool aFloat = false, bFloat = false;
      qint64 aInt = 0, bInt = 0;
      double aReal = 0, bReal = 0;
      a.Number(aFloat, aInt, aReal);
      b.Number(bFloat, bInt, bReal);
      if (!aFloat && !bFloat) return aInt > bInt ? 1 : -1;
      const long double x = aFloat ? (long double)aReal : (long double)aInt;
      const long double y = bFloat ? (long double)bReal : (long double)bInt;
      return x > y ? 1 : -1;
    }
    const std::optional<qint64> aDate = a.Date();
    if (aDate) {
      const std::optional<qint64> bDate = b.Date();
      if (bDate) return *aDate > *bDate ? 1 : -1;
    }
    const QString& aText = a.Text().isEmpty() ? QStringLiteral(" ") : a.Text();
    return QString::compare(aText, b.Text()) > 0 ? 1 : -1;
  }
  return QString::compare(a.Folded(), b.Folded()) > 0 ? 1 : -1;
}

// What a merge step reads of one row, kept in one small record that moves with the sort, so that
// most comparisons touch no string: the folded text lives in one shared buffer with its first eight
// characters packed into `Prefix` (big-endian, so integer order is ordinal order), a number that
// decides the numeric branch is kept as parsed, and a hash of the text tells most unequal texts
// apart without reading them.
struct TSortRecord {
  int Index = 0;
  quint32 FoldedOffset = 0;
  quint16 FoldedLength = 0;
  bool StartsNumeric = false;
  bool HasNumber = false;  // a non-zero number
  bool IsFloat = false;
  union {
    qint64 Integer = 0;
    double Real;
  };
  quint64 Prefix[2] = {0, 0};
  size_t TextHash = 0;
};

class TMergeSorter {
 public:
  TMergeSorter(const QList<int>& order, const QStringList& texts, bool ascending)
      : FTexts(texts), FAscending(ascending), FDates(std::size_t(texts.size())) {
    FRecords.reserve(order.size());
    for (const int index : order) FRecords.push_back(MakeRecord(index));
    FBuffer.resize(FRecords.size() / 2 + 1);
  }

  void Sort() {
    if (!FRecords.empty()) Sort(0, qsizetype(FRecords.size()) - 1);
  }
  void WriteOrder(QList<int>& order) const {
    for (qsizetype n = 0; n < qsizetype(FRecords.size()); ++n) order[n] = FRecords[n].Index;
  }

 private:
  TSortRecord MakeRecord(int index) {
    TSortKey key(FTexts[index]);
    TSortRecord record;
    record.Index = index;
    record.StartsNumeric = key.StartsNumeric();
    record.HasNumber = !key.NumberIsZero();
    qint64 integer = 0;
    double real = 0.0;
    key.Number(record.IsFloat, integer, real);
    if (record.IsFloat) record.Real = real;
    else record.Integer = integer;
    const QString& folded = key.Folded();
    record.FoldedOffset = quint32(FFolded.size());
    record.FoldedLength = quint16(folded.size());
    FFolded.append(folded);
    for (int n = 0; n < 8; ++n)
      record.Prefix[n / 4] = (record.Prefix[n / 4] << 16) | (n < folded.size() ? folded[n].unicode() : 0u);
    record.TextHash = qHash(FTexts[index]);
    return record;
  }

  int Compare(const TSortRecord& a, const TSortRecord& b) const {
    if (a.StartsNumeric) {
      if (a.HasNumber && b.HasNumber) {
        if (!a.IsFloat && !b.IsFloat) {
          if (a.Integer != b.Integer) return a.Integer > b.Integer ? 1 : -1;
        } else {
          const long double x = a.IsFloat ? (long double)a.Real : (long double)a.Integer;
          const long double y = b.IsFloat ? (long double)b.Real : (long double)b.Integer;
          if (x != y) return x > y ? 1 : -1;
        }
        return SameText(a, b) ? 0 : -1;
      }
      if (SameText(a, b)) return 0;
      if (const std::optional<qint64>& x = DateOf(a.Index))
        if (const std::optional<qint64>& y = DateOf(b.Index)) return *x > *y ? 1 : -1;
      return QString::compare(FTexts[a.Index], FTexts[b.Index]) > 0 ? 1 : -1;
    }
    if (a.Prefix[0] != b.Prefix[0]) return a.Prefix[0] > b.Prefix[0] ? 1 : -1;
    if (a.Prefix[1] != b.Prefix[1]) return a.Prefix[1] > b.Prefix[1] ? 1 : -1;
    if (a.FoldedLength > 8 || b.FoldedLength > 8) {
      const int folded = QStringView(FFolded).mid(a.FoldedOffset, a.FoldedLength)
                             .compare(QStringView(FFolded).mid(b.FoldedOffset, b.FoldedLength));
      if (folded != 0) return folded > 0 ? 1 : -1;
    }
    return SameText(a, b) ? 0 : -1;
  }

  // The date of text `index`, parsed when first needed.
  const std::optional<qint64>& DateOf(int index) const {
    TDateSlot& slot = FDates[std::size_t(index)];
    if (!slot.Parsed) {
      slot.Parsed = true;
      slot.Date = ParseDate(FTexts[index]);
    }
    return slot.Date;
  }

  bool SameText(const TSortRecord& a, const TSortRecord& b) const {
    return a.TextHash == b.TextHash && FTexts[a.Index] == FTexts[b.Index];
  }

  void Sort(qsizetype lo, qsizetype hi) {
    if (lo >= hi) return;
    const qsizetype mid = (lo + hi) / 2;
    Sort(lo, mid);
    Sort(mid + 1, hi);
    Merge(lo, mid, hi);
  }

  void Merge(qsizetype lo, qsizetype mid, qsizetype hi) {
    const qsizetype leftCount = mid - lo + 1;
    std::copy(FRecords.begin() + lo, FRecords.begin() + mid + 1, FBuffer.begin());
    qsizetype i = 0, j = mid + 1, k = lo;
    while (k < j && j <= hi) {
      const int g = Compare(FRecords[j], FBuffer[i]);  // the right run's text first
      if ((FAscending && g >= 0) || (!FAscending && g <= 0)) FRecords[k++] = FBuffer[i++];
      else FRecords[k++] = FRecords[j++];
    }
    while (i < leftCount) FRecords[k++] = FBuffer[i++];
  }

  struct TDateSlot {
    bool Parsed = false;
    std::optional<qint64> Date;
  };

  const QStringList& FTexts;
  bool FAscending;
  mutable std::vector<TDateSlot> FDates;  // one per text
  QString FFolded;
  std::vector<TSortRecord> FRecords;
  std::vector<TSortRecord> FBuffer;
};

}  // namespace

QString AsciiUpperCase(const QString& text) {
  QString result = text;
  for (QChar& c : result)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return result;
}

int CompareCellTexts(const QString& A, const QString& B) {
  TSortKey a(A);
  TSortKey b(B);
  return CompareKeys(a, b);
}

void MergeSortIndices(QList<int>& order, const QStringList& texts, bool Ascending) {
  if (order.size() < 2) return;
  TMergeSorter sorter(order, texts, Ascending);
  sorter.Sort();
  sorter.WriteOrder(order);
}

void SortGridByColumn(TWubGridModel& grid, int ACol, bool Ascending) {
  const THourglass hourglass;
  const int first = grid.FixedRows();
  const int count = grid.RowCount() - first;
  QStringList texts;
  texts.reserve(count);
  QList<int> order(count);
  for (int i = 0; i < count; ++i) {
    texts.append(grid.Cells(ACol, first + i));
    order[i] = i;
  }
  MergeSortIndices(order, texts, Ascending);
  for (int& index : order) index += first;
  TGridRowAccess::ReorderDataRows(grid, order);
}
