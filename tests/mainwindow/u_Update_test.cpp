// Tests of the update check: the update-text parser table, and the check against a loopback HTTP
// server (one in-memory fetch, nothing written to the current folder, at most one silent check).

#include "mainwindow/u_Update.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/uLocal.h"
#include "foundation/u_Options.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(UpdateText, ValueOfKeyLine) {
  EXPECT_EQ(ValueOfKeyLine("version = 1.5 "), "1.5");
  EXPECT_EQ(ValueOfKeyLine("a=b=c"), "b=c");
  EXPECT_EQ(ValueOfKeyLine("no value"), "");
}

TEST(UpdateText, ParserTable) {
  struct Case {
    const char* text;
    bool failed;
    const char* version;
    bool critical;
  };
  const Case cases[] = {
      {"Veroq\nversion=1.5\ncritical=0\n-\nnote", false, "1.5", false},
      {"VEROQ update\r\nversion=1.0.11.0\r\ncritical=2\r\n", false, "1.0.11.0", true},
      {"\xEF\xBB\xBFveroq\nv= 2 \nc=1\n", false, "2", true},
      {"  \n  Veroq\nv=3\nc=0", false, "3", false},   // trimmed first
      {"", true, "", false},
      {"   \r\n ", true, "", false},
      {"<html>Veroq</html>\nv=1\nc=0", true, "", false},
      {"Veroq\nv=1.5", true, "", false},              // fewer than three lines
      {"Veroq\nv=1,5\nc=0", true, "", false},         // not a number in the C locale
      {"Veroq\nv=abc\nc=0", true, "", false},
      {"Veroq\nv=1.5\nc=yes", true, "", false},       // critical must be a whole number
      {"Veroq\nv=1.5\nc=1.5", true, "", false},
      {"Veroq\nno equals\nc=0", true, "", false},
  };
  for (const Case& c : cases) {
    const TUpdateInfo info = ParseUpdateText(QString::fromUtf8(c.text));
    EXPECT_EQ(info.failed, c.failed) << c.text;
    if (c.failed) continue;
    EXPECT_EQ(info.version, c.version) << c.text;
    EXPECT_EQ(info.critical, c.critical) << c.text;
  }
}

TEST(UpdateText, NotesAndHistory) {
  const TUpdateInfo info =
      ParseUpdateText("Veroq\nv=2\nc=0\nignored\n  first note \nsecond\nhistory: older changes\n1.0 started\n");
  EXPECT_EQ(info.notes, "first note\r\nsecond\r\n");
  EXPECT_EQ(info.history, "1.0 started\r\n");
}

TEST(UpdateText, VersionAsShown) {
  EXPECT_EQ(UpdateVersionText("1.5"), "1.50");
  EXPECT_EQ(UpdateVersionText("2"), "2.00");
  EXPECT_EQ(UpdateVersionText("1.0.11.0"), "1.0.11.0");
}

// A loopback HTTP server answering every request with one body (status 200).
class TUpdateServer {
 public:
  TUpdateServer() {
    EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost));
    QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
      while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          FRequest += socket->readAll();
          if (!FRequest.contains("\r\n\r\n")) return;
          ++Requests;
          FRequest.clear();
          socket->write("HTTP/1.1 " + Status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                        QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
          socket->disconnectFromHost();
        });
      }
    });
  }
  QString Folder() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FServer.serverPort()); }

  QByteArray Body;
  QByteArray Status = "200 OK";
  int Requests = 0;

 private:
  QTcpServer FServer;
  QByteArray FRequest;
};

class UpdateCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    Options = TOptions();
    Options.UpdateFolderAddress = FServer.Folder();
    FCheck.IsConnected = [] { return true; };
    FCheck.ShowUpdateDialog = [this](const TUpdateInfo& info) { FDialogs.append(info.version); };
  }
  void TearDown() override { Options = TOptions(); }
  TUpdateInfo Fetch() {
    TUpdateInfo result;
    bool done = false;
    FCheck.FetchUpdateInfo([&](const TUpdateInfo& info) {
      result = info;
      done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    return result;
  }

  TUpdateServer FServer;
  TUpdateCheck FCheck;
  QStringList FDialogs;
};

TEST_F(UpdateCheckTest, OneInMemoryFetchWritesNothingIntoTheCurrentFolder) {
  QTemporaryDir current;
  const QString before = QDir::currentPath();
  QDir::setCurrent(current.path());
  FServer.Body = "Veroq\r\nversion=999.0\r\ncritical=1\r\n\r\nnew things\r\n";
  const TUpdateInfo info = Fetch();
  QDir::setCurrent(before);
  EXPECT_FALSE(info.failed);
  EXPECT_EQ(info.version, "999.0");
  EXPECT_TRUE(info.critical);
  EXPECT_EQ(info.notes, "new things\r\n");
  EXPECT_EQ(FServer.Requests, 1);
  EXPECT_TRUE(QDir(current.path()).isEmpty());
}

TEST_F(UpdateCheckTest, ServerErrorsAndNoConnectionFail) {
  FServer.Body = "Veroq\nv=2\nc=0";
  FServer.Status = "404 Not Found";
  EXPECT_TRUE(Fetch().failed);
  FCheck.IsConnected = [] { return false; };
  FServer.Status = "200 OK";
  EXPECT_TRUE(Fetch().failed);
  EXPECT_EQ(FServer.Requests, 1);
}

TEST_F(UpdateCheckTest, SilentCheckRunsOncePerRun) {
  FServer.Body = "Veroq\nv=999\nc=0\n";
  std::optional<bool> first, second;
  FCheck.CheckForUpdateSilently([&](bool newer) { first = newer; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 5000));
  EXPECT_TRUE(*first);
  EXPECT_TRUE(FCheck.UpdateChecked());
  FCheck.CheckForUpdateSilently([&](bool newer) { second = newer; });
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(*second);
  EXPECT_EQ(FServer.Requests, 1);
}

TEST_F(UpdateCheckTest, SilentCheckWithoutConnectionLeavesItUnchecked) {
  FCheck.IsConnected = [] { return false; };
  std::optional<bool> result;
  FCheck.CheckForUpdateSilently([&](bool newer) { result = newer; });
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(*result);
  EXPECT_FALSE(FCheck.UpdateChecked());
}

TEST_F(UpdateCheckTest, SilentCheckShowsNothingOnFailure) {
  TestSupport::TMsgBoxRecorder boxes;
  FServer.Body = "<html>not found</html>";
  std::optional<bool> result;
  FCheck.CheckForUpdateSilently([&](bool newer) { result = newer; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
  EXPECT_FALSE(*result);
  EXPECT_TRUE(boxes.Texts.isEmpty());
}

// A failed check names the address and says why, as the server's answer shows it.
TEST_F(UpdateCheckTest, ManualCheckMessages) {
  struct Case {
    const char* status;
    const char* body;
    const char* message;  // empty: the update dialog opens
    const char* reason;   // a failed check: why
  };
  const Case cases[] = {
      {"200 OK", "Veroq\nv=0\nc=0\n", "Application is up to date.", ""},
      {"200 OK", "Veroq\nv=1.0.10.0\nc=0\n", "Application is up to date.", ""},
      {"200 OK", "Veroq\nv=1.0.9.9\nc=0\n", "Application is up to date.", ""},
      {"200 OK", "Veroq\nv=1.0.10.1\nc=0\n", "", ""},  // a float conversion would read 0 here
      {"200 OK", "Veroq\nv=1,5\nc=0\n", "", "The version \"1,5\" of the update text is not a version number."},
      {"200 OK", "Veroq\nv=2\nc=yes\n", "", "The critical value \"yes\" of the update text is not a whole number."},
      {"200 OK", "nothing", "", "The server's answer is not an update text."},
      {"404 Not Found", "Veroq\nv=2\nc=0\n", "", "The server answered with status 404 Not Found."},
  };
  const QString failed = QStringLiteral("Failed to check for update.|") + IsolateLeftToRight(UpdateTextAddress()) + u'\n';
  for (const Case& c : cases) {
    TestSupport::TMsgBoxRecorder boxes;
    FDialogs.clear();
    FServer.Status = c.status;
    FServer.Body = c.body;
    const int requests = FServer.Requests;
    FCheck.CheckForUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Texts.isEmpty() || !FDialogs.isEmpty(); }, 5000)) << c.body;
    EXPECT_EQ(FServer.Requests, requests + 1);
    if (*c.reason) EXPECT_EQ(boxes.Texts, QStringList{failed + QString::fromUtf8(c.reason)}) << c.body;
    else if (*c.message) EXPECT_EQ(boxes.Texts, QStringList{c.message}) << c.body;
    else EXPECT_EQ(FDialogs, QStringList{"1.0.10.1"}) << c.body;
  }
}

TEST_F(UpdateCheckTest, ManualCheckWithoutConnection) {
  TestSupport::TMsgBoxRecorder boxes;
  FCheck.IsConnected = [] { return false; };
  FCheck.CheckForUpdate();
  EXPECT_EQ(boxes.Texts, QStringList{"Please check your Internet connection."});
  EXPECT_EQ(FServer.Requests, 0);
}

}  // namespace
