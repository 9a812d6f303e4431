// SML parse and write of generated documents of about 1, 10 and 50 MB (UTF-8 size), in bytes per
// second. The cost should grow linearly with the size.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>

#include "foundation/uSML.h"

namespace {

// A document shaped like a large language file: sections of entries with Arabic and English names,
// some multi-line values (blank lines included), some with children, some needing escapes.
struct TDocument {
  TSML Sml;
  QString Text;
  qint64 Bytes = 0;  // UTF-8 size of Text
};

TNode Entry(int n) {
  static const QString arabic[] = {QStringLiteral("محمد بن عبد الله"), QStringLiteral("فاطمة الزهراء"),
                                   QStringLiteral("الحسن"), QStringLiteral("شجرة العائلة")};
  TNode node;
  node.Name = QStringLiteral("Entry %1 ").arg(n) + arabic[n % 4];
  switch (n % 10) {
    case 0:
      node.Value = arabic[(n + 1) % 4] + QStringLiteral("\r\nsecond line\r\n\r\nfourth line ") + arabic[n % 4];
      break;
    case 3:
      node.Value = QStringLiteral("a ~ tilde, a (* marker and \"quotes\" = ") + QString::number(n);
      break;
    case 7:
      node.Value = QStringLiteral("langs\\english.local");
      node.BlankLines = 1;
      break;
    default:
      node.Value = QStringLiteral("Translation text number %1: ").arg(n) + arabic[(n + 2) % 4];
  }
  if (n % 20 == 5) {
    for (int k = 0; k < 3; ++k) {
      TNode child;
      child.Name = QStringLiteral("Detail %1").arg(k);
      child.Value = arabic[k % 4];
      node.Children.append(child);
    }
  }
  return node;
}

// Freed memory stays with the process, so every size reuses pages it has touched before. Without
// this, blocks above the allocator's largest mmap threshold (32 MB: only the 50 MB document's text
// buffers) get fresh pages on every run, and in a virtual machine faulting those in costs more than
// the SML code itself, which would hide how that code scales.
bool KeepFreedMemory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}

const TDocument& Document(int megabytes) {
  static const bool heapKept = KeepFreedMemory();
  (void)heapKept;
  static std::map<int, TDocument> documents;
  TDocument& doc = documents[megabytes];
  if (doc.Bytes > 0) return doc;
  doc.Sml.Root.Name = QStringLiteral("sml");
  doc.Sml.Root.Value = QStringLiteral("version = 0.1; encoding = utf-8");
  const qint64 target = qint64(megabytes) * 1024 * 1024;
  int n = 0;
  while (doc.Bytes < target) {
    TNode section;
    section.Name = QStringLiteral("Section %1").arg(doc.Sml.Root.Children.size());
    for (int k = 0; k < 200; ++k) section.Children.append(Entry(n++));
    TSML part;
    part.Root = section;
    doc.Bytes += SmlText(part).toUtf8().size();
    doc.Sml.Root.Children.append(section);
  }
  doc.Text = SmlText(doc.Sml);
  doc.Bytes = doc.Text.toUtf8().size();
  return doc;
}

void ParseOnce(const TDocument& doc) {
  TSML sml;
  SmlParse(sml, doc.Text);
  benchmark::DoNotOptimize(sml.Root.Children.size());
}

// One untimed run first grows the heap to the size the timed runs reuse.
void BM_SmlParse(benchmark::State& state) {
  const TDocument& doc = Document(int(state.range(0)));
  ParseOnce(doc);
  for (auto _ : state) ParseOnce(doc);
  state.SetBytesProcessed(state.iterations() * doc.Bytes);
}

void WriteOnce(const TDocument& doc) {
  const QString text = SmlText(doc.Sml);
  benchmark::DoNotOptimize(text.size());
}

void BM_SmlWrite(benchmark::State& state) {
  const TDocument& doc = Document(int(state.range(0)));
  WriteOnce(doc);
  for (auto _ : state) WriteOnce(doc);
  state.SetBytesProcessed(state.iterations() * doc.Bytes);
}

}  // namespace

BENCHMARK(BM_SmlParse)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SmlWrite)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(2);
