// Reading a tree description into a shown rich-text editor, as the properties window does:
// letters the writer stores as \uN (Cyrillic), the same counts as Arabic code-page bytes, and
// alternating bold and plain runs, each at two sizes. The cost should grow linearly with the size.
#include "foundation/uRichText.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextEdit>

namespace {

enum TDescription { UnicodeLetters, CodePageLetters, BoldRuns };

// A description of `count` letters or runs in one paragraph: letters as the program's writer
// stores them, in words of six, and runs as bold groups between plain words.
QByteArray Description(TDescription kind, int count) {
  QByteArray stream = "{\\rtf1\\ansi\\ansicpg1256\\deff0{\\fonttbl{\\f0\\fnil\\fcharset178 Tahoma;}}\r\n"
                      "\\viewkind4\\uc1\\pard\\rtlpar ";
  for (int i = 0; i < count; ++i) {
    if (kind != BoldRuns && i % 7 == 6) stream += ' ';  // words of six letters
    switch (kind) {
      case UnicodeLetters: stream += "\\u" + QByteArray::number(0x430 + i % 32) + '?'; break;
      case CodePageLetters: stream += "\\'" + QByteArray::number(0xC7 + i % 20, 16); break;
      case BoldRuns: stream += "{\\b word} word "; break;
    }
  }
  return stream + "}";
}

void ReadIntoEditor(benchmark::State& state, TDescription kind) {
  const int count = int(state.range(0));
  const QByteArray stream = Description(kind, count);
  QTextEdit editor;
  editor.resize(600, 400);
  editor.show();
  for (auto _ : state) {
    ReadRichText(stream, *editor.document());
    QApplication::processEvents();
  }
  state.counters["items/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DescriptionUnicodeLetters(benchmark::State& state) { ReadIntoEditor(state, UnicodeLetters); }
void BM_DescriptionCodePageLetters(benchmark::State& state) { ReadIntoEditor(state, CodePageLetters); }
void BM_DescriptionBoldRuns(benchmark::State& state) { ReadIntoEditor(state, BoldRuns); }

}  // namespace

BENCHMARK(BM_DescriptionUnicodeLetters)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescriptionCodePageLetters)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescriptionBoldRuns)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
