// The keyboard layout component, the names of a layout's language and the layout kept for the
// shutdown. The layouts and their switching are platform/KeyboardBackend.h's.
#include "foundation/KeyboardLayout.h"

#include "foundation/QivUtil.h"
#include "platform/KeyboardBackend.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace {

using TNameKind = QString TKeyboardLayoutNames::*;

constexpr int MaxLayouts = 21;  // only the first 21 installed layouts are listed or selected
constexpr quint16 UnspecifiedLanguageId = 0x1000;  // Windows' identifier of a language it has none for

// Windows language identifiers (sub-language in the high six bits, primary language in the low
// ten) and abbreviations of the languages the program meets. The first entry of a language is its
// main territory, used for a layout that names no territory or one not listed.
struct TWindowsLanguage {
  QLocale::Language Language;
  QLocale::Territory Territory;
  quint16 Id;
  const char* Abbreviation;
};

constexpr TWindowsLanguage WindowsLanguages[] = {
    {QLocale::Arabic, QLocale::SaudiArabia, 0x0401, "ARA"},
    {QLocale::Arabic, QLocale::Iraq, 0x0801, "ARI"},
    {QLocale::Arabic, QLocale::Egypt, 0x0C01, "ARE"},
    {QLocale::Arabic, QLocale::Libya, 0x1001, "ARL"},
    {QLocale::Arabic, QLocale::Algeria, 0x1401, "ARG"},
    {QLocale::Arabic, QLocale::Morocco, 0x1801, "ARM"},
    {QLocale::Arabic, QLocale::Tunisia, 0x1C01, "ART"},
    {QLocale::Arabic, QLocale::Oman, 0x2001, "ARO"},
    {QLocale::Arabic, QLocale::Yemen, 0x2401, "ARY"},
    {QLocale::Arabic, QLocale::Syria, 0x2801, "ARS"},
    {QLocale::Arabic, QLocale::Jordan, 0x2C01, "ARJ"},
    {QLocale::Arabic, QLocale::Lebanon, 0x3001, "ARB"},
    {QLocale::Arabic, QLocale::Kuwait, 0x3401, "ARK"},
    {QLocale::Arabic, QLocale::UnitedArabEmirates, 0x3801, "ARU"},
    {QLocale::Arabic, QLocale::Bahrain, 0x3C01, "ARH"},
    {QLocale::Arabic, QLocale::Qatar, 0x4001, "ARQ"},
    {QLocale::English, QLocale::UnitedStates, 0x0409, "ENU"},
    {QLocale::English, QLocale::UnitedKingdom, 0x0809, "ENG"},
    {QLocale::English, QLocale::Australia, 0x0C09, "ENA"},
    {QLocale::English, QLocale::Canada, 0x1009, "ENC"},
    {QLocale::English, QLocale::NewZealand, 0x1409, "ENZ"},
    {QLocale::English, QLocale::Ireland, 0x1809, "ENI"},
    {QLocale::English, QLocale::SouthAfrica, 0x1C09, "ENS"},
    {QLocale::Persian, QLocale::Iran, 0x0429, "FAR"},
    {QLocale::Urdu, QLocale::Pakistan, 0x0420, "URD"},
    {QLocale::Urdu, QLocale::India, 0x0820, "URI"},
    {QLocale::French, QLocale::France, 0x040C, "FRA"},
    {QLocale::French, QLocale::Belgium, 0x080C, "FRB"},
    {QLocale::French, QLocale::Canada, 0x0C0C, "FRC"},
    {QLocale::French, QLocale::Switzerland, 0x100C, "FRS"},
    {QLocale::German, QLocale::Germany, 0x0407, "DEU"},
    {QLocale::German, QLocale::Switzerland, 0x0807, "DES"},
    {QLocale::German, QLocale::Austria, 0x0C07, "DEA"},
    {QLocale::Spanish, QLocale::Spain, 0x0C0A, "ESN"},
    {QLocale::Spanish, QLocale::Mexico, 0x080A, "ESM"},
    {QLocale::Italian, QLocale::Italy, 0x0410, "ITA"},
    {QLocale::Portuguese, QLocale::Brazil, 0x0416, "PTB"},
    {QLocale::Portuguese, QLocale::Portugal, 0x0816, "PTG"},
    {QLocale::Dutch, QLocale::Netherlands, 0x0413, "NLD"},
    {QLocale::Dutch, QLocale::Belgium, 0x0813, "NLB"},
    {QLocale::Russian, QLocale::Russia, 0x0419, "RUS"},
    {QLocale::Ukrainian, QLocale::Ukraine, 0x0422, "UKR"},
    {QLocale::Turkish, QLocale::Turkey, 0x041F, "TRK"},
    {QLocale::Hebrew, QLocale::Israel, 0x040D, "HEB"},
    {QLocale::Greek, QLocale::Greece, 0x0408, "ELL"},
    {QLocale::Polish, QLocale::Poland, 0x0415, "PLK"},
    {QLocale::Czech, QLocale::Czechia, 0x0405, "CSY"},
    {QLocale::Hungarian, QLocale::Hungary, 0x040E, "HUN"},
    {QLocale::Swedish, QLocale::Sweden, 0x041D, "SVE"},
    {QLocale::Danish, QLocale::Denmark, 0x0406, "DAN"},
    {QLocale::NorwegianBokmal, QLocale::Norway, 0x0414, "NOR"},
    {QLocale::Finnish, QLocale::Finland, 0x040B, "FIN"},
    {QLocale::Hindi, QLocale::India, 0x0439, "HIN"},
    {QLocale::Pashto, QLocale::Afghanistan, 0x0463, "PAS"},
    {QLocale::Chinese, QLocale::China, 0x0804, "CHS"},
    {QLocale::Chinese, QLocale::Taiwan, 0x0404, "CHT"},
    {QLocale::Japanese, QLocale::Japan, 0x0411, "JPN"},
    {QLocale::Korean, QLocale::SouthKorea, 0x0412, "KOR"},
};

// The table entry of the language in the territory, else of its main territory; nullptr when the
// language has none.
const TWindowsLanguage* FindWindowsLanguage(QLocale::Language language, QLocale::Territory territory) {
  const TWindowsLanguage* main = nullptr;
  for (const TWindowsLanguage& entry : WindowsLanguages) {
    if (entry.Language != language) continue;
    if (entry.Territory == territory) return &entry;
    if (!main) main = &entry;
  }
  return main;
}

// The language's own name, without a territory. Qt names some locales with their territory
// ("American English", "español de España"); the plain name is the shortest one among the
// language's locales that this locale's name contains ("English", "español").
QString PlainNativeLanguageName(const QLocale& locale) {
  const QString own = locale.nativeLanguageName();
  QString plain = own;
  for (const QLocale& other : QLocale::matchingLocales(locale.language(), QLocale::AnyScript,
                                                       QLocale::AnyTerritory)) {
    const QString name = other.nativeLanguageName();
    if (!name.isEmpty() && name.size() < plain.size() && own.contains(name, Qt::CaseInsensitive))
      plain = name;
  }
  return plain;
}

// Index of the first of the first 21 layouts whose name of `kind` equals `name`, trimmed and
// without regard to case; -1 when none does or the name is empty.
int FindLayout(const QList<TKeyboardLayoutInfo>& layouts, TNameKind kind, const QString& name) {
  const QString wanted = TrimText(name);
  if (wanted.isEmpty()) return -1;
  const int count = std::min<int>(layouts.size(), MaxLayouts);
  for (int i = 0; i < count; ++i) {
    if (SameText(TrimText(KeyboardLayoutNames(layouts.at(i)).*kind), wanted)) return i;
  }
  return -1;
}

// The names of the active layout; empty names when the backend cannot tell.
TKeyboardLayoutNames ActiveLayoutNames(IKeyboardBackend& backend) {
  const int active = backend.ActiveIndex();
  const QList<TKeyboardLayoutInfo> layouts = backend.Layouts();
  return active >= 0 && active < layouts.size() ? KeyboardLayoutNames(layouts.at(active))
                                                : TKeyboardLayoutNames();
}

QList<TKeyboardLayoutNames> GKeyboardLayouts;

void RefreshKeyboardLayouts() {
  GKeyboardLayouts.clear();
  const QList<TKeyboardLayoutInfo> layouts = KeyboardBackend().Layouts();
  for (const TKeyboardLayoutInfo& layout : layouts.first(std::min<qsizetype>(layouts.size(), MaxLayouts)))
    GKeyboardLayouts.append(KeyboardLayoutNames(layout));
}

struct TStartupLayout {
  int Index = -1;  // in the backend's list when recorded
  TKeyboardLayoutNames Names;
};
TStartupLayout GStartupLayout;

}  // namespace

TKeyboardLayoutNames KeyboardLayoutNames(QLocale::Language language, QLocale::Territory territory) {
  if (language == QLocale::AnyLanguage || language == QLocale::C) return {};
  const TWindowsLanguage* windows = FindWindowsLanguage(language, territory);
  if (territory == QLocale::AnyTerritory)
    territory = windows ? windows->Territory : QLocale(language).territory();

  TKeyboardLayoutNames names;
  names.LayoutName =
      QStringLiteral("%1").arg(windows ? windows->Id : UnspecifiedLanguageId, 4, 16, QLatin1Char('0')).toUpper();
  names.EnglishName = QLocale::languageToString(language);
  names.LocalizedName = territory == QLocale::AnyTerritory
                            ? names.EnglishName
                            : names.EnglishName + QStringLiteral(" (") +
                                  QLocale::territoryToString(territory) + QLatin1Char(')');
  names.AbbreviatedName =
      windows ? QString::fromLatin1(windows->Abbreviation)
              : UpperCaseText(QLocale::languageToCode(language, QLocale::ISO639Part2T));
  const QLocale locale(language, territory);
  if (locale.language() == language) names.NativeName = PlainNativeLanguageName(locale);
  return names;
}

TKeyboardLayoutNames KeyboardLayoutNames(const TKeyboardLayoutInfo& layout) {
  return KeyboardLayoutNames(layout.Language, layout.Territory);
}

const QList<TKeyboardLayoutNames>& KeyboardLayouts() { return GKeyboardLayouts; }

void CaptureStartupKeyboardLayout() {
  IKeyboardBackend& backend = KeyboardBackend();
  GStartupLayout.Index = backend.ActiveIndex();
  GStartupLayout.Names = ActiveLayoutNames(backend);
}

const TKeyboardLayoutNames& StartupKeyboardLayout() { return GStartupLayout.Names; }

void RestoreStartupKeyboardLayout() {
  IKeyboardBackend& backend = KeyboardBackend();
  const QList<TKeyboardLayoutInfo> layouts = backend.Layouts();
  const int index = GStartupLayout.Index;
  const bool sameLayout = index >= 0 && index < layouts.size() &&
                          !GStartupLayout.Names.EnglishName.isEmpty() &&
                          KeyboardLayoutNames(layouts.at(index)) == GStartupLayout.Names;
  const int target = sameLayout ? index
                                : FindLayout(layouts, &TKeyboardLayoutNames::EnglishName,
                                             GStartupLayout.Names.EnglishName);
  if (target >= 0 && target != backend.ActiveIndex()) backend.Activate(target);
}

TKeyboardLayout::TKeyboardLayout(QObject* owner) : QObject(owner) {
  {
    const QScopedValueRollback busy(FBusy, true);
    ReadActiveNames();
    RefreshKeyboardLayouts();
  }
  connect(&KeyboardBackend(), &IKeyboardBackend::LayoutChanged, this,
          &TKeyboardLayout::PlatformChanged);
}

void TKeyboardLayout::WriteName(TNameKind kind, const QString& value) {
  FNames.*kind = value;
  if (FBusy) return;
  SelectLayout(kind, value);
  emit OnChange(this);
}

void TKeyboardLayout::SelectLayout(TNameKind kind, const QString& name) {
  const QScopedValueRollback busy(FBusy, true);
  IKeyboardBackend& backend = KeyboardBackend();
  const int index = FindLayout(backend.Layouts(), kind, name);
  if (index >= 0) backend.Activate(index);
  ReadActiveNames();
}

void TKeyboardLayout::ReadActiveNames() { FNames = ActiveLayoutNames(KeyboardBackend()); }

void TKeyboardLayout::PlatformChanged() {
  {
    const QScopedValueRollback busy(FBusy, true);
    ReadActiveNames();
    RefreshKeyboardLayouts();
  }
  emit OnChange(this);
}
