// The picture browser on a generated family tree: a man's pictures with the first one large, and
// the strip of every picture of the tree.
#include "tests/screens/ScreenScenes.h"

#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Pictures.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fPictureBrowser.h"
#include "tests/support/TreeGenerator.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// A landscape-like picture: sky, a sun and hills in colours of its own.
QImage ScenePicture(int index, const QSize& size) {
  // Hues step with the index and wrap into 0 to 359: the sky of picture 0 has hue 200, and that of
  // picture 7 has hue (200 + 161) % 360 = 1.
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(image.rect(), QColor::fromHsv((200 + index * 23) % 360, 90, 235));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 214, 90));
  // The sun is centred at three quarters of the width and 28% of the height, with a radius of 12%
  // of the height.
  painter.drawEllipse(QPointF(size.width() * 0.75, size.height() * 0.28), size.height() * 0.12, size.height() * 0.12);
  painter.setBrush(QColor::fromHsv((90 + index * 31) % 360, 150, 150));
  // Each hill ellipse reaches past the picture's edges, so only its upper arc shows.
  painter.drawEllipse(QRectF(-size.width() * 0.2, size.height() * 0.55, size.width() * 0.9, size.height() * 0.8));
  painter.setBrush(QColor::fromHsv((110 + index * 17) % 360, 170, 110));
  painter.drawEllipse(QRectF(size.width() * 0.35, size.height() * 0.62, size.width() * 0.9, size.height() * 0.8));
  return image;
}

QString AddScenePicture(const QString& personId, int index, const QSize& size, int date, const QString& description) {
  // Index 3 is saved as PhotosFolder followed by scene-3.jpg; the index also sets the colours, so
  // each picture looks different.
  const QString file = PhotosFolder + QStringLiteral("scene-%1.jpg").arg(index);
  ScenePicture(index, size).save(file, "JPG");
  TPPicture picture;
  picture.person_id = personId;
  picture.file_path = file;
  // Only the picture with index 0 is marked as the default.
  picture.pic_default = index == 0;
  picture.picture_date = date;
  picture.pic_description = description;
  picture.notes = QString::fromUtf8("صورة من ألبوم العائلة");
  QString id;
  // SavePicture fills id, which is returned; the scene ignores it.
  SavePicture(picture, id);
  return id;
}

}  // namespace

VEROQ_SCREEN_SCENE("picture-browser") {
  QTemporaryDir folder;
  TGeneratedTree tree;
  if (!GenerateTree(folder.path() + QStringLiteral("/family.vrq"), 200, 11, &tree) || tree.PersonIds.size() < 8) return;
  QDir().mkpath(PhotosFolder);
  const QString man = tree.PersonIds.at(3);
  AddScenePicture(man, 0, {360, 270}, 19870412, QString::fromUtf8("في حديقة البيت"));
  for (int i = 1; i < 5; ++i) AddScenePicture(man, i, {240, 180}, 0, QString::fromUtf8("رحلة الصيف"));
  // Persons 5 to 11 get one portrait picture each, dated 20010106 to 20010112.
  for (int i = 5; i < 12; ++i) AddScenePicture(tree.PersonIds.at(i), i, {200, 260}, 20010101 + i, QString());
  {
    // The browser lives in its own block, so it is destroyed before CloseTreeDatabase.
    TfrmImageBrows browser;
    browser.resize(1000, 620);
    browser.show();
    TWubGrid* persons = browser.PersonsGrid();
    // Person rows start at 2 and column 2 holds the person id; the matching row is made current
    // through column 1.
    for (int row = 2; row < persons->RowCount(); ++row)
      if (persons->Cells(2, row) == man) persons->SetCurrentCell(1, row);
    context.Grab(&browser, QStringLiteral("picture-browser-person"));
    // Row 1, above the person rows, is made current for the picture saved as picture-browser-all.
    persons->SetCurrentCell(1, 1);
    context.Grab(&browser, QStringLiteral("picture-browser-all"));
  }
  CloseTreeDatabase();
}
