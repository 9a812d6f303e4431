#pragma once
// The keyboard layouts of the desktop: which layouts the user installed, which one is active, making
// one active and being told when the active one changes. `IKeyboardBackend` is the interface;
// KeyboardBackendX11.cpp implements it with XKB groups on X11 (through xcb), `TFixedKeyboardBackend`
// is the harmless stand-in for platforms that let no program switch layouts (Wayland, offscreen).
// `KeyboardBackend()` is the one place that picks the backend for the running platform, and
// `SetKeyboardBackend` lets a test put a fake in its place. foundation/KeyboardLayout.h builds the
// program's layout component on it.

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <memory>

// One installed layout, described by the language it is for.
struct TKeyboardLayoutInfo {
  QLocale::Language Language = QLocale::AnyLanguage;     // AnyLanguage when the platform's name is unknown
  QLocale::Territory Territory = QLocale::AnyTerritory;  // AnyTerritory: the language's main territory
  QString Name;  // the platform's own name of the layout ("English (US)", "Arabic"), for messages
};

// All calls are made on the user-interface thread.
class IKeyboardBackend : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The installed layouts in the platform's order; empty when they cannot be read.
  virtual QList<TKeyboardLayoutInfo> Layouts() = 0;
  // Index into Layouts() of the active layout; -1 when it cannot be read.
  virtual int ActiveIndex() = 0;
  // Makes layout `index` of Layouts() the active one. False when the index is out of range or the
  // platform refused; ActiveIndex() reports the new layout as soon as this returns true.
  virtual bool Activate(int index) = 0;

 signals:
  // The active layout or the list of layouts changed, by the user, by another program or by
  // Activate. A backend may emit it from inside Activate or later from the event loop.
  void LayoutChanged();
};

// Lists exactly one layout and switches nothing: the language of the input method's locale when
// that names a language, else English (United States). Emits LayoutChanged when the input method
// reports another locale.
class TFixedKeyboardBackend : public IKeyboardBackend {
  Q_OBJECT

 public:
  explicit TFixedKeyboardBackend(QObject* parent = nullptr);
  QList<TKeyboardLayoutInfo> Layouts() override;
  int ActiveIndex() override { return 0; }
  bool Activate(int index) override { return index == 0; }  // the one layout is always active
};

// The XKB backend on the application's X11 connection; nullptr when the application does not run
// on the "xcb" platform or the X server lacks the XKB extension. Implemented in
// KeyboardBackendX11.cpp.
std::unique_ptr<IKeyboardBackend> NewX11KeyboardBackend();

// The backend the program uses: the one installed by SetKeyboardBackend, else the one for the
// running platform (XKB on "xcb" when the server has it, TFixedKeyboardBackend otherwise), created
// on first use and owned by the application object. Call it only while the application object
// exists.
IKeyboardBackend& KeyboardBackend();
// Installs `backend` (the caller keeps ownership and keeps it alive while installed); nullptr
// restores the platform's backend. Components connect to the backend they were created with, so
// install a backend before creating them.
void SetKeyboardBackend(IKeyboardBackend* backend);
