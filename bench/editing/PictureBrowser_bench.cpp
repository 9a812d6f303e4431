// The picture browser on a generated tree of 2,000 persons, each with one small JPEG in the photos
// folder: opening the window with its persons list, then the strip of every picture with its first
// thumbnails painted (thumbnail caches emptied first, so every shown thumbnail is decoded); and
// scrolling the strip page by page, counting the thumbnails decoded against the cells shown.
#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Pictures.h"
#include "database/uVeroq_Db_Tree.h"
#include "database/dmADO.h"
#include "editing/fPictureBrowser.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kPersons = 2000;

// The tree file, made once; every person gets one 96 x 72 JPEG of its own colour.
const QString& PictureTree() {
  static QTemporaryDir folder;
  static QString path;
  if (!path.isEmpty()) return path;
  path = folder.filePath(QStringLiteral("pictures.vrq"));
  TGeneratedTree tree;
  GenerateTree(path, kPersons, 7, &tree);
  QDir().mkpath(PhotosFolder);
  TTransaction transaction(dm);
  for (int i = 0; i < tree.PersonIds.size(); ++i) {
    QImage image(96, 72, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(i * 37 % 360, 160, 200));
    QPainter(&image).drawEllipse(20, 10, 56, 52);
    const QString file = PhotosFolder + QStringLiteral("p%1.jpg").arg(i);
    image.save(file, "JPG");
    TPPicture picture;
    picture.person_id = tree.PersonIds.at(i);
    picture.file_path = file;
    picture.pic_default = true;
    QString id;
    SavePicture(picture, id);
  }
  transaction.Commit();
  CloseTreeDatabase();
  return path;
}

void ShowAndPaint(TfrmImageBrows& browser) {
  browser.show();
  if (!QTest::qWaitForWindowExposed(&browser)) return;
  browser.repaint();
}

void BM_OpenWithAllPictures(benchmark::State& state) {
  OpenTreeDatabase(PictureTree());
  int loads = 0;
  int pictures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QPixmapCache::clear();
    state.ResumeTiming();
    TfrmImageBrows browser;
    browser.resize(1000, 640);
    ShowAndPaint(browser);
    browser.SelectPersonRow(1);
    browser.Strip()->viewport()->repaint();
    loads = browser.Thumbnails().Loads();
    pictures = int(browser.StripPictures().size());
    state.PauseTiming();
    browser.close();
    state.ResumeTiming();
  }
  state.counters["pictures"] = pictures;
  state.counters["thumbnails_decoded"] = loads;
  CloseTreeDatabase();
}

void BM_ScrollStripPage(benchmark::State& state) {
  OpenTreeDatabase(PictureTree());
  QPixmapCache::clear();
  TfrmImageBrows browser;
  browser.resize(1000, 640);
  ShowAndPaint(browser);
  browser.SelectPersonRow(1);
  TWubGrid* strip = browser.Strip();
  strip->viewport()->repaint();
  const int pageRows = std::max(1, strip->viewport()->height() / (kStripCellHeight + 1));
  const int visibleCells = (pageRows + 1) * strip->ColCount();
  int top = 0;
  int pages = 0;
  const int before = browser.Thumbnails().Loads();
  for (auto _ : state) {
    top += pageRows;  // the iterations stay within the strip's pages: no page is shown twice
    if (top >= strip->RowCount()) top = 0;
    strip->SetTopRow(top);
    strip->viewport()->repaint();
    ++pages;
  }
  state.counters["visible_cells"] = visibleCells;
  state.counters["decoded_per_page"] = double(browser.Thumbnails().Loads() - before) / std::max(1, pages);
  browser.close();
  CloseTreeDatabase();
}

}  // namespace

BENCHMARK(BM_OpenWithAllPictures)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScrollStripPage)->Unit(benchmark::kMillisecond)->Iterations(50);
