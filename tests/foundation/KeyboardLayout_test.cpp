// The keyboard layout component on a recording fake backend: selection by each kind of name, the
// 21-layout limit, re-reading, OnChange, the busy guard, the platform's change reports, the global
// list and the layout kept for the shutdown; and the five names of the program's languages.
#include "foundation/KeyboardLayout.h"

#include "platform/KeyboardBackend.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two Arabic layouts in different territories let a name that matches both show that the first
// installed one wins, while the Egyptian one keeps its own identifier "0C01" and abbreviation
// "ARE".
const TKeyboardLayoutInfo EnglishUs{QLocale::English, QLocale::UnitedStates, QStringLiteral("English (US)")};
const TKeyboardLayoutInfo EnglishUk{QLocale::English, QLocale::UnitedKingdom, QStringLiteral("English (UK)")};
const TKeyboardLayoutInfo ArabicSa{QLocale::Arabic, QLocale::SaudiArabia, QStringLiteral("Arabic")};
const TKeyboardLayoutInfo ArabicEg{QLocale::Arabic, QLocale::Egypt, QStringLiteral("Arabic (Egypt)")};
const TKeyboardLayoutInfo PersianIr{QLocale::Persian, QLocale::Iran, QStringLiteral("Persian")};

// Installed layouts the test sets, every activation recorded. Reports a change from inside
// Activate (as a platform that switches synchronously does) when ReportInsideActivate is set.
class TFakeKeyboardBackend : public IKeyboardBackend {
 public:
  QList<TKeyboardLayoutInfo> Installed;
  int Active = 0;
  // Every index passed to Activate is appended before the range check, so tests see failed
  // attempts as well as successful ones.
  QList<int> Activations;
  bool ReportInsideActivate = false;
  // True only while Activate emits its own report, so an OnChange handler can tell that it runs
  // inside an activation.
  bool InsideActivate = false;

  QList<TKeyboardLayoutInfo> Layouts() override { return Installed; }
  int ActiveIndex() override { return Active; }
  // An index out of range returns false and leaves Active unchanged.
  bool Activate(int index) override {
    Activations.append(index);
    if (index < 0 || index >= Installed.size()) return false;
    Active = index;
    // The report is emitted before Activate returns, so the component hears of the change while
    // its own selection is still running.
    if (ReportInsideActivate) {
      InsideActivate = true;
      emit LayoutChanged();
      InsideActivate = false;
    }
    return true;
  }
  // The user switches layouts outside the program.
  void UserSwitches(int index) {
    // No range check and no entry in Activations, so a test can tell an outside switch from one
    // the component made.
    Active = index;
    emit LayoutChanged();
  }
};

class KeyboardLayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    // Indices 0 to 3 are US English, Saudi Arabic, Egyptian Arabic and Persian; the tests below
    // refer to them by these positions.
    Backend.Installed = {EnglishUs, ArabicSa, ArabicEg, PersianIr};
    SetKeyboardBackend(&Backend);
  }
  // The fake lives in the fixture, so it is unregistered before the fixture is destroyed.
  void TearDown() override { SetKeyboardBackend(nullptr); }

  // A component whose OnChange calls are counted.
  std::unique_ptr<TKeyboardLayout> NewComponent() {
    auto component = std::make_unique<TKeyboardLayout>();
    // The component is the connection's context, so the counter disconnects when the component is
    // destroyed; each call also checks that the component passes itself.
    QObject::connect(component.get(), &TKeyboardLayout::OnChange, component.get(),
                     [this, raw = component.get()](TKeyboardLayout* sender) {
                       EXPECT_EQ(sender, raw);
                       ++Changes;
                     });
    return component;
  }

  TFakeKeyboardBackend Backend;
  int Changes = 0;
};

}  // namespace

TEST(KeyboardLayoutNames, ProgramLanguagesAndFallbacks) {
  struct TCase {
    QLocale::Language Language;
    QLocale::Territory Territory;
    TKeyboardLayoutNames Expected;
  };
  // AnyTerritory expects the Saudi names, a territory not in the table such as Nigeria falls back
  // to "0409", and Welsh gets "1000"; AnyLanguage expects default-constructed names.
  const TCase cases[] = {
      {QLocale::English, QLocale::UnitedStates,
       {"0409", "English (United States)", "English", "ENU", "English"}},
      {QLocale::English, QLocale::UnitedKingdom,
       {"0809", "English (United Kingdom)", "English", "ENG", "English"}},
      {QLocale::Arabic, QLocale::SaudiArabia,
       {"0401", "Arabic (Saudi Arabia)", "Arabic", "ARA", QString::fromUtf8("العربية")}},
      {QLocale::Arabic, QLocale::AnyTerritory,  // the main territory
       {"0401", "Arabic (Saudi Arabia)", "Arabic", "ARA", QString::fromUtf8("العربية")}},
      {QLocale::Arabic, QLocale::Egypt,
       {"0C01", "Arabic (Egypt)", "Arabic", "ARE", QString::fromUtf8("العربية")}},
      {QLocale::Persian, QLocale::Iran,
       {"0429", "Persian (Iran)", "Persian", "FAR", QString::fromUtf8("فارسی")}},
      {QLocale::Urdu, QLocale::Pakistan,
       {"0420", "Urdu (Pakistan)", "Urdu", "URD", QString::fromUtf8("اردو")}},
      {QLocale::French, QLocale::France,
       {"040C", "French (France)", "French", "FRA", QString::fromUtf8("français")}},
      {QLocale::Spanish, QLocale::Spain,
       {"0C0A", "Spanish (Spain)", "Spanish", "ESN", QString::fromUtf8("español")}},
      {QLocale::English, QLocale::Nigeria,  // a territory not listed: the language's main identifier
       {"0409", "English (Nigeria)", "English", "ENU", "English"}},
      {QLocale::Welsh, QLocale::UnitedKingdom,  // no Windows identifier in the table
       {"1000", "Welsh (United Kingdom)", "Welsh", "CYM", "Cymraeg"}},
      {QLocale::AnyLanguage, QLocale::AnyTerritory, {}},
  };
  for (const TCase& c : cases) {
    const TKeyboardLayoutNames names = KeyboardLayoutNames(c.Language, c.Territory);
    SCOPED_TRACE(QLocale::languageToString(c.Language).toStdString());
    EXPECT_EQ(names.LayoutName, c.Expected.LayoutName);
    EXPECT_EQ(names.LocalizedName, c.Expected.LocalizedName);
    EXPECT_EQ(names.EnglishName, c.Expected.EnglishName);
    EXPECT_EQ(names.AbbreviatedName, c.Expected.AbbreviatedName);
    EXPECT_EQ(names.NativeName, c.Expected.NativeName);
  }
}

TEST_F(KeyboardLayoutTest, CreationReadsActiveLayoutAndFillsList) {
  // Index 3 is Persian: creating the component reads it without activating anything and without
  // raising OnChange.
  Backend.Active = 3;
  const auto component = NewComponent();
  EXPECT_EQ(component->Names(), KeyboardLayoutNames(PersianIr));
  ASSERT_EQ(KeyboardLayouts().size(), 4);
  EXPECT_EQ(KeyboardLayouts().at(1).EnglishName, "Arabic");
  EXPECT_TRUE(Backend.Activations.isEmpty());
  EXPECT_EQ(Changes, 0);
}

TEST_F(KeyboardLayoutTest, EachKindOfNameSelectsFirstMatchIgnoringCaseAndBlanks) {
  struct TCase {
    void (TKeyboardLayout::*Write)(const QString&);
    QString Value;
    int Expected;
  };
  const TCase cases[] = {
      {&TKeyboardLayout::SetEnglishName, " arabic ", 1},  // the first Arabic layout
      {&TKeyboardLayout::SetLayoutName, "0c01", 2},
      {&TKeyboardLayout::SetLocalizedName, "PERSIAN (IRAN)", 3},
      {&TKeyboardLayout::SetAbbreviatedName, "are", 2},
      {&TKeyboardLayout::SetNativeName, QString::fromUtf8("فارسی"), 3},
      {&TKeyboardLayout::SetEnglishName, "English", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value.toStdString());
    // The component starts on a layout other than the expected one (1 when 0 is expected,
    // otherwise 0), so a correct result needs a real activation; for example, "are" starts at 0
    // and must activate 2.
    Backend.Active = c.Expected == 0 ? 1 : 0;
    Backend.Activations.clear();
    Changes = 0;
    const auto component = NewComponent();
    (component.get()->*c.Write)(c.Value);
    // Exactly one activation: " arabic " is trimmed and matched without case against both Arabic
    // layouts, and index 1 comes first.
    EXPECT_EQ(Backend.Activations, QList<int>{c.Expected});
    EXPECT_EQ(component->Names(), KeyboardLayoutNames(Backend.Installed.at(c.Expected)));
    EXPECT_EQ(Changes, 1);
  }
}

TEST_F(KeyboardLayoutTest, NameWithoutInstalledLayoutKeepsActiveOne) {
  Backend.Active = 1;
  const auto component = NewComponent();
  // No Urdu layout is installed, so nothing is activated, but OnChange still fires once after the
  // names are reread.
  component->SetEnglishName("Urdu");
  EXPECT_TRUE(Backend.Activations.isEmpty());
  EXPECT_EQ(Backend.Active, 1);
  EXPECT_EQ(component->EnglishName(), "Arabic");  // the stored "Urdu" is replaced by the active names
  EXPECT_EQ(component->LayoutName(), "0401");
  EXPECT_EQ(Changes, 1);
}

TEST_F(KeyboardLayoutTest, OnlyFirst21LayoutsAreListedOrSelected) {
  // Twenty-two layouts: Persian sits at index 21, past the limit, so it is neither listed nor
  // selectable and the active English layout stays.
  Backend.Installed = QList<TKeyboardLayoutInfo>(21, EnglishUs) << PersianIr;
  const auto component = NewComponent();
  EXPECT_EQ(KeyboardLayouts().size(), 21);
  component->SetEnglishName("Persian");
  EXPECT_TRUE(Backend.Activations.isEmpty());
  EXPECT_EQ(component->EnglishName(), "English");
}

TEST_F(KeyboardLayoutTest, EmptyNameOnlyRereadsActiveLayout) {
  const auto component = NewComponent();
  // The active layout changes without a report, and a blank name triggers only a reread, which
  // picks up index 2.
  Backend.Active = 2;  // switched without a report
  component->SetEnglishName("  ");
  EXPECT_TRUE(Backend.Activations.isEmpty());
  EXPECT_EQ(component->Names(), KeyboardLayoutNames(ArabicEg));
  EXPECT_EQ(Changes, 1);
}

TEST_F(KeyboardLayoutTest, PlatformReportRereadsNamesAndList) {
  const auto component = NewComponent();
  // The new UK layout sits at index 4; the user's switch makes the component reread both its names
  // and the five-entry list, with one OnChange and no activation.
  Backend.Installed.append(EnglishUk);
  Backend.UserSwitches(4);
  EXPECT_EQ(component->Names(), KeyboardLayoutNames(EnglishUk));
  EXPECT_EQ(KeyboardLayouts().size(), 5);
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Backend.Activations.isEmpty());
}

TEST_F(KeyboardLayoutTest, WriteWhileBusyOnlyStores) {
  // Activate now reports synchronously, so the handler below runs while the component is busy with
  // its own write.
  Backend.ReportInsideActivate = true;
  const auto component = NewComponent();
  QString storedWhileBusy;
  QObject::connect(component.get(), &TKeyboardLayout::OnChange, component.get(), [&] {
    // OnChange outside Activate is ignored, so the write's own later OnChange does not start
    // another nested write.
    if (!Backend.InsideActivate) return;
    component->SetEnglishName("Persian");
    storedWhileBusy = component->EnglishName();
  });
  component->SetEnglishName("Arabic");
  EXPECT_EQ(storedWhileBusy, "Persian");
  // Only the outer write's index 1 reaches the backend; the nested "Persian" is stored, and the
  // final reread replaces it with the Saudi names.
  EXPECT_EQ(Backend.Activations, QList<int>{1});  // the busy write selected nothing
  EXPECT_EQ(component->Names(), KeyboardLayoutNames(ArabicSa));
  EXPECT_EQ(Changes, 2);  // the platform's report, then the write
}

TEST_F(KeyboardLayoutTest, ShutdownRestoresLayoutActiveAtStartup) {
  // The captured layout is the Egyptian one, so restoring by language alone could pick the wrong
  // Arabic layout.
  Backend.Active = 2;  // Arabic (Egypt), not the first Arabic layout
  CaptureStartupKeyboardLayout();
  EXPECT_EQ(StartupKeyboardLayout().LayoutName, "0C01");
  const auto mainForm = NewComponent();
  mainForm->SetEnglishName("English");  // what creating the main form does
  ASSERT_EQ(Backend.Active, 0);
  // The main form has moved to index 0, and restoring brings back index 2 from the captured names.
  RestoreStartupKeyboardLayout();
  EXPECT_EQ(Backend.Active, 2);
}

TEST_F(KeyboardLayoutTest, ShutdownFindsStartupLanguageWhenLayoutsMoved) {
  Backend.Active = 3;
  CaptureStartupKeyboardLayout();
  // Persian was captured at index 3, which no longer exists; it now sits at index 1, so restoring
  // must look it up again.
  Backend.Installed = {EnglishUs, PersianIr};
  Backend.Active = 0;
  RestoreStartupKeyboardLayout();
  EXPECT_EQ(Backend.Activations, QList<int>{1});

  // With no Persian layout left, restoring activates nothing.
  Backend.Installed = {EnglishUs, ArabicSa};  // the language is gone: the active one stays
  Backend.Active = 0;
  Backend.Activations.clear();
  RestoreStartupKeyboardLayout();
  EXPECT_TRUE(Backend.Activations.isEmpty());
}
