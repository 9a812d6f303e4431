// The harmless keyboard backend and the choice of the backend for the running platform.
#include "platform/KeyboardBackend.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>

namespace {

// Set by SetKeyboardBackend and not owned here; while set, KeyboardBackend returns it instead of
// the platform backend.
IKeyboardBackend* GInstalled = nullptr;
QPointer<IKeyboardBackend> GPlatformBackend;  // parented to the application object

std::unique_ptr<IKeyboardBackend> NewPlatformBackend() {
  // NewX11KeyboardBackend returns nullptr when the server lacks XKB, so that case also falls
  // through to the fixed backend.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto x11 = NewX11KeyboardBackend()) return x11;
  }
  return std::make_unique<TFixedKeyboardBackend>();
}

}  // namespace

TFixedKeyboardBackend::TFixedKeyboardBackend(QObject* parent) : IKeyboardBackend(parent) {
  // Without a GUI application (qGuiApp null) there is no input method, so LayoutChanged is never
  // emitted.
  if (qGuiApp) {
    connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, this,
            &IKeyboardBackend::LayoutChanged);
  }
}

QList<TKeyboardLayoutInfo> TFixedKeyboardBackend::Layouts() {
  const QLocale locale = qGuiApp ? QGuiApplication::inputMethod()->locale() : QLocale::system();
  // The C locale and AnyLanguage name no language, so English (United States) is listed instead.
  if (locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C)
    return {{QLocale::English, QLocale::UnitedStates, QStringLiteral("English (United States)")}};
  return {{locale.language(), locale.territory(), QLocale::languageToString(locale.language())}};
}

IKeyboardBackend& KeyboardBackend() {
  if (GInstalled) return *GInstalled;
  if (!GPlatformBackend) {
    std::unique_ptr<IKeyboardBackend> backend = NewPlatformBackend();
    // The application object takes ownership before release(); when it deletes the backend,
    // GPlatformBackend becomes null.
    backend->setParent(QCoreApplication::instance());
    GPlatformBackend = backend.release();
  }
  return *GPlatformBackend;
}

void SetKeyboardBackend(IKeyboardBackend* backend) { GInstalled = backend; }
