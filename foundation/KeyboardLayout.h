#pragma once
// Keyboard layout switching: the component `TKeyboardLayout`, which activates the installed layout
// named by one of its five name properties and tells which layout is active; the global list
// `KeyboardLayouts()` of the installed layouts; and the layout active when the program started,
// restored when it ends. Every layout is described by five names of its language, as Windows
// describes a layout by its language identifier:
//
//   LayoutName       four hexadecimal digits of the Windows language identifier   "0409"
//   LocalizedName    language and territory, in English (Qt holds no names of one
//                    language in another, so the names of an English interface)   "English (United States)"
//   EnglishName      the English name of the language                             "English"
//   AbbreviatedName  the three-letter Windows abbreviation                        "ENU"
//   NativeName       the language's name in that language                         "English"
//
// The layouts themselves come from platform/KeyboardBackend.h (XKB groups on X11; elsewhere one
// layout that never switches).

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

struct TKeyboardLayoutInfo;

struct TKeyboardLayoutNames {
  QString LayoutName;
  QString LocalizedName;
  QString EnglishName;
  QString AbbreviatedName;
  QString NativeName;
  bool operator==(const TKeyboardLayoutNames&) const = default;
};

// The five names of a layout for `language` in `territory` (AnyTerritory: the language's main
// territory, Saudi Arabia for Arabic). A language without a Windows identifier gets "1000"
// (Windows' identifier for such languages) and its ISO 639-2 code as abbreviation; AnyLanguage
// gets five empty names.
TKeyboardLayoutNames KeyboardLayoutNames(QLocale::Language language, QLocale::Territory territory);
TKeyboardLayoutNames KeyboardLayoutNames(const TKeyboardLayoutInfo& layout);

// The names of the installed layouts in the platform's order, at most 21; refreshed when a
// component is created and whenever the platform reports a change to a component.
const QList<TKeyboardLayoutNames>& KeyboardLayouts();

// Records the layout active now. The start-up calls it first, before any form or frame creates a
// component (those switch the layout as soon as they are created). Calling it again records anew.
void CaptureStartupKeyboardLayout();
// The names of the recorded layout; empty names before CaptureStartupKeyboardLayout.
const TKeyboardLayoutNames& StartupKeyboardLayout();
// Makes the recorded layout active again, for the shutdown: the same installed layout when it is
// still there with the same language, else the first one with its English name. Does nothing
// when none was recorded or no installed layout matches.
void RestoreStartupKeyboardLayout();

// Writing a name property stores the value and, unless the component is busy, activates the first
// of the installed layouts (at most the first 21 are considered) whose name of that kind equals
// the value, trimmed and without regard to letter case; then all five names describe the layout
// active afterwards (the unchanged one when none matched, or when the value is empty) and
// OnChange is raised. While the component reads or switches layouts it is busy, and a write only
// stores the value. A change the platform reports (the user switched) re-reads the names and the
// list and raises OnChange.
class TKeyboardLayout : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString LayoutName READ LayoutName WRITE SetLayoutName)
  Q_PROPERTY(QString LocalizedName READ LocalizedName WRITE SetLocalizedName)
  Q_PROPERTY(QString EnglishName READ EnglishName WRITE SetEnglishName)
  Q_PROPERTY(QString AbbreviatedName READ AbbreviatedName WRITE SetAbbreviatedName)
  Q_PROPERTY(QString NativeName READ NativeName WRITE SetNativeName)

 public:
  // Reads the names of the active layout and refreshes KeyboardLayouts() from the backend of
  // platform/KeyboardBackend.h, whose change reports it follows for as long as it lives.
  explicit TKeyboardLayout(QObject* owner = nullptr);

  QString LayoutName() const { return FNames.LayoutName; }
  QString LocalizedName() const { return FNames.LocalizedName; }
  QString EnglishName() const { return FNames.EnglishName; }
  QString AbbreviatedName() const { return FNames.AbbreviatedName; }
  QString NativeName() const { return FNames.NativeName; }
  const TKeyboardLayoutNames& Names() const { return FNames; }

  void SetLayoutName(const QString& value) { WriteName(&TKeyboardLayoutNames::LayoutName, value); }
  void SetLocalizedName(const QString& value) { WriteName(&TKeyboardLayoutNames::LocalizedName, value); }
  void SetEnglishName(const QString& value) { WriteName(&TKeyboardLayoutNames::EnglishName, value); }
  void SetAbbreviatedName(const QString& value) { WriteName(&TKeyboardLayoutNames::AbbreviatedName, value); }
  void SetNativeName(const QString& value) { WriteName(&TKeyboardLayoutNames::NativeName, value); }

 signals:
  // After every write of a name property that was not busy, and after every change the platform
  // reports.
  void OnChange(TKeyboardLayout* sender);

 private:
  using TNameKind = QString TKeyboardLayoutNames::*;
  void WriteName(TNameKind kind, const QString& value);
  void SelectLayout(TNameKind kind, const QString& name);
  void ReadActiveNames();
  void PlatformChanged();

  TKeyboardLayoutNames FNames;
  bool FBusy = false;  // reading or switching layouts: writes only store
};
