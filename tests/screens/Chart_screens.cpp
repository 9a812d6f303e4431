// Scenes of the chart canvas: a family of three generations (a grandfather with two wives, the
// father with his wife and children), pictures and placeholders, Stick and Line links, a selection
// and the rubber band, at zoom 0.6, 1 and 2, with Arabic or English names as the language reads.
// Then the chart window holding that family with its menus and the zoom box open, and the children
// dialog over a small tree.
#include "chart/fChart.h"
#include "chart/fChartChildren.h"
#include "chart/fChartWindow.h"
#include "tests/chart/ChartFakes.h"
#include "tests/screens/ScreenScenes.h"

#include "chart/uChartMeasure.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/support/TreeGenerator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

namespace {

// Draws a head-and-shoulders figure on a pale background: an ellipse at 30% to 70% of the width
// for the head, and a rounded body starting at 60% of the height. The body's height is 0.5, so it
// reaches 110% and is cut off at the bottom edge. For 120x150, the head is 48x60 at (36, 22.5),
// and the body starts at y 90 and is clipped at 150.
QImage Portrait(const QColor& Color, int Width, int Height) {
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(QColor(235, 235, 225));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Color);
  painter.drawEllipse(QRectF(Width * 0.3, Height * 0.15, Width * 0.4, Height * 0.4));
  painter.drawRoundedRect(QRectF(Width * 0.15, Height * 0.6, Width * 0.7, Height * 0.5), 20, 20);
  return image;
}

// Each person gets a Latin key that later calls pass to IndexOfPerson. GF marries twice, so F
// (child of GM1) and U (child of GM2) share only a father. The three pictures have different
// shapes (tall 120x150, square 160x160, wide 200x140), so thumbnails of each shape appear. GM2 is
// the only person left out of the ExpandedName loop below.
void FillFamily(TFakeSource& S, bool Arabic) {
  auto name = [Arabic](const char* ar, const char* en) { return Arabic ? QString::fromUtf8(ar) : QString::fromLatin1(en); };
  S.Add("GF", name("سالم", "Salim"), "m");
  S.Add("GM1", name("فاطمة", "Fatima"), "f");
  S.Add("GM2", name("مريم", "Maryam"), "f");
  S.Marry("GF", "GM1");
  S.Marry("GF", "GM2");
  S.Add("F", name("أحمد", "Ahmad"), "m", "GF", "GM1").Picture = MakeThumbnail(Portrait(QColor(70, 110, 170), 120, 150));
  S.Add("M", name("خديجة", "Khadija"), "f");
  S.Marry("F", "M");
  S.Add("U", name("عمر", "Omar"), "m", "GF", "GM2");
  S.Add("C1", name("علي", "Ali"), "m", "F", "M").Picture = MakeThumbnail(Portrait(QColor(90, 150, 90), 160, 160));
  S.Add("C2", name("سارة", "Sara"), "f", "F", "M");
  S.Add("C3", name("يوسف", "Yusuf"), "m", "F", "M").Picture = MakeThumbnail(Portrait(QColor(170, 90, 60), 200, 140));
  for (const char* id : {"GF", "GM1", "F", "M", "U", "C1", "C2", "C3"}) {
    TChartPersonData& d = S.Persons[QString::fromLatin1(id)];
    // ExpandedName adds a fixed lineage to the short name, for example "Ahmad bin Qasim" in
    // English.
    d.ExpandedName = d.PersonName + (Arabic ? QStringLiteral(" بن ") : QStringLiteral(" bin ")) + name("قاسم", "Qasim");
  }
  // Only GF gets both a birth and a death text, and F gets a bare year, so the dates shown differ
  // in form.
  S.Persons["GF"].BirthText = QStringLiteral("12-03-1921");
  S.Persons["GF"].DeathText = QStringLiteral("04-11-1990");
  S.Persons["F"].BirthText = QStringLiteral("1950");
}

// A new source and canvas are built for each zoom level, so nothing from one grab carries into the
// next. The layout calls use unscaled coordinates, and the zoom is applied only after the family,
// selection and options are set.
VEROQ_SCREEN_SCENE("chart") {
  for (const double zoom : {0.6, 1.0, 2.0}) {
    TFakeSource source;
    FillFamily(source, context.RightToLeft());
    TFontChartMeasurer measurer;
    Tfrm_Chart canvas(source, measurer);
    canvas.resize(1100, 760);
    TChart& chart = canvas.Chart();
    chart.Options.DefaultShow.ShowPicture = true;
    chart.ShowPersonFamily(QStringLiteral("F"), 420, 330);
    const int f = chart.IndexOfPerson(QStringLiteral("F"));
    chart.ShowSpouses(f);
    chart.ShowSpouses(chart.IndexOfPerson(QStringLiteral("GF")));
    // u holds GF's index, not U's: GF is the person with both dates, so that is where ShowDates is
    // turned on.
    const int u = chart.IndexOfPerson(QStringLiteral("GF"));
    // The option is copied, changed and passed back through ApplyShowOption, rather than set in
    // place on the person.
    TShowOption dates = chart.Persons[u].ShowOption;
    dates.ShowDates = true;
    chart.ApplyShowOption(chart.Persons[u], dates);
    chart.Persons[chart.IndexOfPerson(QStringLiteral("C2"))].LinkType = 1;
    chart.Persons[chart.IndexOfPerson(QStringLiteral("C1"))].Selected = true;
    chart.SetChartZoom(zoom);
    // The band is set after SetChartZoom and built through chart.Scale. UpdateScrollRange then
    // runs last, after both the zoom and the band have changed.
    chart.Band = TChartRect{chart.Scale(60), chart.Scale(40), chart.Scale(260), chart.Scale(140)};
    chart.UpdateScrollRange();
    context.Grab(&canvas, QStringLiteral("chart-zoom-%1").arg(int(zoom * 100)));
  }
}

VEROQ_SCREEN_SCENE("chart-window") {
  TFakeSource source;
  FillFamily(source, context.RightToLeft());
  TFontChartMeasurer measurer;
  TfrmChart_Window window(source, measurer);
  // The screen size is fixed by this function, so the window does not depend on the display the
  // scene runs on.
  window.ScreenSize = [] { return QSize(1280, 900); };
  window.show();
  TChart& chart = window.Chart();
  chart.ShowPersonFamily(QStringLiteral("F"), 420, 150);
  chart.ShowSpouses(chart.IndexOfPerson(QStringLiteral("GF")));
  const QString name = context.RightToLeft() ? QStringLiteral("عائلة سالم") : QStringLiteral("Salim family");
  chart.FileName = QStringLiteral("/home/user/") + name + QStringLiteral(".chart");
  chart.Persons[chart.IndexOfPerson(QStringLiteral("C1"))].Selected = true;
  chart.Persons[chart.IndexOfPerson(QStringLiteral("C2"))].Selected = true;
  // The caption and zoom box are refreshed only after FileName and the selections are set, so the
  // grab shows them.
  window.UpdateCaption();
  window.UpdateZoomBox();
  context.Grab(&window, QStringLiteral("chart-window"));

  // Each menu opens under its own title, at the title's bottom-right corner when right to left and
  // its bottom-left otherwise. processEvents lets it show before the grab. The file name drops the
  // object name's first four characters: an object name of mnu_File would give chart-window-file.
  for (QMenu* menu : {window.mnu_File, window.mnu_Edit, window.mnu_Options}) {
    const QRect item = window.menuBar()->actionGeometry(menu->menuAction());
    menu->popup(window.menuBar()->mapToGlobal(context.RightToLeft() ? item.bottomRight() : item.bottomLeft()));
    QApplication::processEvents();
    context.Grab(menu, QStringLiteral("chart-window-") + menu->objectName().mid(4).toLower());
    if (menu == window.mnu_Edit || menu == window.mnu_Options) {
      // Edit opens its Align submenu and Options opens its Show submenu, at the parent's top-left.
      // Each submenu is hidden before its parent.
      QMenu* sub = menu == window.mnu_Edit ? window.mnu_Align : window.mnu_Options_Show;
      sub->popup(menu->mapToGlobal(QPoint(0, 0)));
      QApplication::processEvents();
      context.Grab(sub, QStringLiteral("chart-window-") + sub->objectName().mid(4).toLower());
      sub->hide();
    }
    menu->hide();
  }

  window.cmb_Zoom->showPopup();
  QApplication::processEvents();
  // The open list lives in its own popup window, so that window is what gets grabbed, and only if
  // it exists.
  if (QWidget* list = window.cmb_Zoom->view()->window()) context.Grab(list, QStringLiteral("chart-window-zoom-box"));
  window.cmb_Zoom->hidePopup();
  // This clears the two selections made above.
  chart.SetAllSelected(false);
}

VEROQ_SCREEN_SCENE("chart-children-dialog") {
  QTemporaryDir folder;
  TNewTree tree;
  if (!CreateNewTree(folder.path() + QStringLiteral("/family.vrq"), tree)) return;
  const bool arabic = context.RightToLeft();
  // Each person is added with the given father and no mother, and the new id comes back through
  // the out parameter.
  auto add = [](const QString& Name, const QString& Father, const char* Gender) {
    QString id;
    InsertPerson(Name, Father, QString(), id, QString::fromLatin1(Gender));
    return id;
  };
  const QString father = add(arabic ? QStringLiteral("صالح") : QStringLiteral("Salih"), tree.FamilyId, "m");
  const struct {
    const char* arabic;
    const char* english;
    const char* gender;
  } children[] = {{"محمد", "Muhammad", "m"}, {"سارة", "Sara", "f"}, {"خالد", "Khalid", "m"},
                  {"نورة", "Noura", "f"},   {"عبد العزيز", "Abdulaziz", "m"}};
  for (const auto& child : children)
    add(arabic ? QString::fromUtf8(child.arabic) : QString::fromLatin1(child.english), father, child.gender);
  Tfrm_Chrt_Cildren_List dialog;
  dialog.LoadChildren(father);
  // The female filter is clicked and the third child in the list is unchecked, so the grab shows
  // both a filter and a cleared item.
  dialog.chk_Females->click();
  dialog.lstChildren->item(2)->setCheckState(Qt::Unchecked);
  context.Grab(&dialog, QStringLiteral("chart-children-dialog"));
  CloseTreeDatabase();
}

}  // namespace
