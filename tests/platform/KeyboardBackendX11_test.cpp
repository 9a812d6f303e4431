// The XKB keyboard backend against a real X server, and the choice of the backend. The X11 cases
// need the "xcb" platform and a server whose layouts are English (US) and Arabic: the ctest entry
// KeyboardBackendX11Xvfb runs them under Xvfb after `setxkbmap -layout us,ara` and sets
// VEROQ_REQUIRE_XKB=1, which turns a missing server or other layouts into a failure; elsewhere
// they are skipped. A second connection of the test's own plays the user or another program.
#include "platform/KeyboardBackend.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>

#include <xcb/xcb.h>
// xkb.h names a field `explicit`; renamed while it is read, as Qt's own xcb code does.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <functional>

namespace {

// Processes events until `done` holds or five seconds passed; returns `done()`.
bool ProcessEventsUntil(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(5000);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

// A client of its own on the test's X server, beside the application's connection.
class TOtherClient {
 public:
  TOtherClient() : FConnection(xcb_connect(nullptr, nullptr)) {
    std::free(xcb_xkb_use_extension_reply(
        FConnection, xcb_xkb_use_extension(FConnection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr));
  }
  ~TOtherClient() { xcb_disconnect(FConnection); }
  TOtherClient(const TOtherClient&) = delete;
  TOtherClient& operator=(const TOtherClient&) = delete;

  bool Connected() const { return !xcb_connection_has_error(FConnection); }
  void LockGroup(int group) {
    std::free(xcb_request_check(
        FConnection, xcb_xkb_latch_lock_state_checked(FConnection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1,
                                                      static_cast<uint8_t>(group), 0, 0, 0)));
  }
  // The raw value of the _XKB_RULES_NAMES property of the root window; Set with an empty value
  // removes it.
  QByteArray RulesNames() {
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, Root(), RulesAtom(), XCB_ATOM_STRING, 0, 1024),
        nullptr);
    const QByteArray value = property ? QByteArray(static_cast<const char*>(xcb_get_property_value(property)),
                                                   xcb_get_property_value_length(property))
                                      : QByteArray();
    std::free(property);
    return value;
  }
  void SetRulesNames(const QByteArray& value) {
    const xcb_void_cookie_t cookie =
        value.isEmpty() ? xcb_delete_property_checked(FConnection, Root(), RulesAtom())
                        : xcb_change_property_checked(FConnection, XCB_PROP_MODE_REPLACE, Root(), RulesAtom(),
                                                      XCB_ATOM_STRING, 8, value.size(), value.constData());
    std::free(xcb_request_check(FConnection, cookie));
  }
  int LockedGroup() {
    xcb_xkb_get_state_reply_t* state = xcb_xkb_get_state_reply(
        FConnection, xcb_xkb_get_state(FConnection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    const int group = state ? state->lockedGroup : -1;
    std::free(state);
    return group;
  }

 private:
  xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root; }
  xcb_atom_t RulesAtom() {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, 16, "_XKB_RULES_NAMES"), nullptr);
    const xcb_atom_t result = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    return result;
  }

  xcb_connection_t* FConnection;
};

class KeyboardBackendX11 : public testing::Test {
 protected:
  void SetUp() override {
    const bool required = qEnvironmentVariableIntValue("VEROQ_REQUIRE_XKB") == 1;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      if (required) FAIL() << "not on the xcb platform";
      GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb, VEROQ_TEST_DISPLAY=1)";
    }
    Backend = NewX11KeyboardBackend();
    ASSERT_TRUE(Backend) << "the X server has no XKB";
    Layouts = Backend->Layouts();
    const bool usAra = Layouts.size() == 2 && Layouts.at(0).Language == QLocale::English &&
                       Layouts.at(1).Language == QLocale::Arabic;
    if (!usAra) {
      QStringList found;
      for (const TKeyboardLayoutInfo& layout : Layouts) found.append(layout.Name);
      if (required) FAIL() << "the server's layouts are not us,ara: " << found.join(u',').toStdString();
      GTEST_SKIP() << "needs the layouts of `setxkbmap -layout us,ara`";
    }
    Other = std::make_unique<TOtherClient>();
    ASSERT_TRUE(Other->Connected());
    OriginalGroup = Other->LockedGroup();
    Other->LockGroup(0);
    // Reports of the reset may still be on their way; they must not count for the test.
    ProcessEventsUntil([this] { return Backend->ActiveIndex() == 0; });
    QCoreApplication::processEvents();
    QObject::connect(Backend.get(), &IKeyboardBackend::LayoutChanged, Backend.get(), [this] { ++Changes; });
  }
  void TearDown() override {
    if (Other && Other->Connected()) Other->LockGroup(OriginalGroup);
  }

  std::unique_ptr<IKeyboardBackend> Backend;
  QList<TKeyboardLayoutInfo> Layouts;
  std::unique_ptr<TOtherClient> Other;
  int OriginalGroup = 0;  // restored when the test ends
  int Changes = 0;
};

}  // namespace

TEST_F(KeyboardBackendX11, ListsConfiguredLayoutsWithTheirLanguages) {
  EXPECT_EQ(Layouts.at(0).Territory, QLocale::UnitedStates);
  EXPECT_EQ(Layouts.at(0).Name, "English (US)");
  EXPECT_EQ(Layouts.at(1).Territory, QLocale::SaudiArabia);
  EXPECT_EQ(Layouts.at(1).Name, "Arabic");
  EXPECT_EQ(Backend->ActiveIndex(), 0);
}

TEST_F(KeyboardBackendX11, WithoutRulesNamesLanguagesComeFromGroupNames) {
  const QByteArray rulesNames = Other->RulesNames();
  ASSERT_FALSE(rulesNames.isEmpty());
  Other->SetRulesNames({});
  const QList<TKeyboardLayoutInfo> layouts = Backend->Layouts();
  Other->SetRulesNames(rulesNames);
  ASSERT_EQ(layouts.size(), 2);
  EXPECT_EQ(layouts.at(0).Language, QLocale::English);
  EXPECT_EQ(layouts.at(1).Language, QLocale::Arabic);
  EXPECT_EQ(layouts.at(1).Territory, QLocale::AnyTerritory);  // "Arabic" names none
}

TEST_F(KeyboardBackendX11, ActivatingArabicLocksGroupOneAndReportsTheChange) {
  ASSERT_TRUE(Backend->Activate(1));
  EXPECT_EQ(Other->LockedGroup(), 1);
  EXPECT_EQ(Backend->ActiveIndex(), 1);
  EXPECT_TRUE(ProcessEventsUntil([this] { return Changes > 0; }));
  EXPECT_EQ(Changes, 1);  // one report for one switch

  ASSERT_TRUE(Backend->Activate(0));
  EXPECT_EQ(Other->LockedGroup(), 0);
  EXPECT_TRUE(ProcessEventsUntil([this] { return Changes > 1; }));
}

TEST_F(KeyboardBackendX11, NoticesSwitchByAnotherProgram) {
  Other->LockGroup(1);
  EXPECT_TRUE(ProcessEventsUntil([this] { return Changes > 0; }));
  EXPECT_EQ(Backend->ActiveIndex(), 1);
}

TEST_F(KeyboardBackendX11, RefusesIndexOutsideTheList) {
  EXPECT_FALSE(Backend->Activate(2));
  EXPECT_FALSE(Backend->Activate(-1));
  EXPECT_EQ(Other->LockedGroup(), 0);
}

TEST_F(KeyboardBackendX11, ProgramUsesXkbBackendOnX11) {
  EXPECT_EQ(dynamic_cast<TFixedKeyboardBackend*>(&KeyboardBackend()), nullptr);
  EXPECT_EQ(KeyboardBackend().Layouts().size(), 2);
}

TEST(KeyboardBackendX11Choice, OtherPlatformsGetOneLayoutThatNeverSwitches) {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) GTEST_SKIP() << "runs off X11";
  IKeyboardBackend& backend = KeyboardBackend();
  EXPECT_NE(dynamic_cast<TFixedKeyboardBackend*>(&backend), nullptr);
  ASSERT_EQ(backend.Layouts().size(), 1);
  EXPECT_NE(backend.Layouts().at(0).Language, QLocale::AnyLanguage);
  EXPECT_EQ(backend.ActiveIndex(), 0);
  EXPECT_FALSE(backend.Activate(1));
  EXPECT_TRUE(backend.Activate(0));
}
