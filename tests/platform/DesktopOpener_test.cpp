// The watched desktop opener against a stand-in xdg-open first on PATH: what it is given, a
// failure it reports (no program for the page) and a success that stays silent; without xdg-open
// the url goes to QDesktopServices.
#include "platform/DesktopOpener.h"

#include "tests/support/FakeDesktopOpener.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDesktopServices>

namespace {

using TestSupport::DesktopOpenerDone;
using TestSupport::TFakeDesktopOpener;

TEST(DesktopOpener, ReportsAnOpenerThatFoundNoProgramAndStaysSilentOnSuccess) {
  const struct {
    int ExitCode;
    bool Failed;
  } cases[] = {{3, true}, {4, true}, {0, false}};
  for (const auto& c : cases) {
    TFakeDesktopOpener opener(c.ExitCode);
    int failures = 0;
    ASSERT_TRUE(OpenWithDesktop(QUrl::fromLocalFile(QStringLiteral("/help/keys.html")), [&] { ++failures; }));
    ASSERT_TRUE(DesktopOpenerDone()) << c.ExitCode;
    EXPECT_EQ(failures, c.Failed ? 1 : 0) << c.ExitCode;
    EXPECT_EQ(TestSupport::ReadFile(opener.Argument), QByteArray("/help/keys.html"));  // a path, not a file URL
  }
}

TEST(DesktopOpener, GivesAWebAddressWhole) {
  TFakeDesktopOpener opener(0);
  ASSERT_TRUE(OpenWithDesktop(QUrl(QStringLiteral("https://example.org/a b?x=1"))));
  ASSERT_TRUE(DesktopOpenerDone());
  EXPECT_EQ(TestSupport::ReadFile(opener.Argument), QByteArray("https://example.org/a%20b?x=1"));
}

class TUrlSink : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> Urls;
 public slots:
  void Open(const QUrl& url) { Urls << url; }
};

TEST(DesktopOpener, WithoutXdgOpenTheUrlGoesToQDesktopServices) {
  TFakeDesktopOpener opener(std::nullopt);
  TUrlSink sink;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "Open");
  const bool opened = OpenWithDesktop(QUrl(QStringLiteral("https://example.org/")));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  EXPECT_TRUE(opened);
  EXPECT_EQ(sink.Urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/"))});
}

}  // namespace

#include "DesktopOpener_test.moc"
