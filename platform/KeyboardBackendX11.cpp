// The keyboard backend of X11: each installed layout is an XKB group of the core keyboard. The
// layouts come from the group names of the keymap and the layout codes of the _XKB_RULES_NAMES
// root-window property ("us,ara"); the active layout is the effective group, and activating one
// locks its group. A native event filter on Qt's X11 connection watches the XKB state and names
// events, so a switch made by the user or by another program is noticed too.
#include "platform/KeyboardBackend.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMetaObject>

#include <xcb/xcb.h>
// xkb.h names a field `explicit`; renamed while it is read, as Qt's own xcb code does.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace {

template <typename T>
struct TFreeDeleter {
  void operator()(T* p) const { std::free(p); }
};
template <typename T>
using TXcbReply = std::unique_ptr<T, TFreeDeleter<T>>;  // xcb replies are freed with free()

struct TXkbLanguage {
  QLocale::Language Language;
  QLocale::Territory Territory;
};

// XKB layout codes and the language each layout is for.
const QHash<QString, TXkbLanguage>& XkbLayoutLanguages() {
  static const QHash<QString, TXkbLanguage> table = {
      {QStringLiteral("us"), {QLocale::English, QLocale::UnitedStates}},
      {QStringLiteral("gb"), {QLocale::English, QLocale::UnitedKingdom}},
      {QStringLiteral("au"), {QLocale::English, QLocale::Australia}},
      {QStringLiteral("ie"), {QLocale::English, QLocale::Ireland}},
      {QStringLiteral("za"), {QLocale::English, QLocale::SouthAfrica}},
      {QStringLiteral("ara"), {QLocale::Arabic, QLocale::SaudiArabia}},
      {QStringLiteral("iq"), {QLocale::Arabic, QLocale::Iraq}},
      {QStringLiteral("sy"), {QLocale::Arabic, QLocale::Syria}},
      {QStringLiteral("ma"), {QLocale::Arabic, QLocale::Morocco}},
      {QStringLiteral("ir"), {QLocale::Persian, QLocale::Iran}},
      {QStringLiteral("pk"), {QLocale::Urdu, QLocale::Pakistan}},
      {QStringLiteral("fr"), {QLocale::French, QLocale::France}},
      {QStringLiteral("be"), {QLocale::French, QLocale::Belgium}},
      {QStringLiteral("ca"), {QLocale::French, QLocale::Canada}},
      {QStringLiteral("de"), {QLocale::German, QLocale::Germany}},
      {QStringLiteral("at"), {QLocale::German, QLocale::Austria}},
      {QStringLiteral("ch"), {QLocale::German, QLocale::Switzerland}},
      {QStringLiteral("es"), {QLocale::Spanish, QLocale::Spain}},
      {QStringLiteral("it"), {QLocale::Italian, QLocale::Italy}},
      {QStringLiteral("pt"), {QLocale::Portuguese, QLocale::Portugal}},
      {QStringLiteral("br"), {QLocale::Portuguese, QLocale::Brazil}},
      {QStringLiteral("nl"), {QLocale::Dutch, QLocale::Netherlands}},
      {QStringLiteral("ru"), {QLocale::Russian, QLocale::Russia}},
      {QStringLiteral("ua"), {QLocale::Ukrainian, QLocale::Ukraine}},
      {QStringLiteral("tr"), {QLocale::Turkish, QLocale::Turkey}},
      {QStringLiteral("il"), {QLocale::Hebrew, QLocale::Israel}},
      {QStringLiteral("gr"), {QLocale::Greek, QLocale::Greece}},
      {QStringLiteral("pl"), {QLocale::Polish, QLocale::Poland}},
      {QStringLiteral("cz"), {QLocale::Czech, QLocale::Czechia}},
      {QStringLiteral("hu"), {QLocale::Hungarian, QLocale::Hungary}},
      {QStringLiteral("se"), {QLocale::Swedish, QLocale::Sweden}},
      {QStringLiteral("dk"), {QLocale::Danish, QLocale::Denmark}},
      {QStringLiteral("no"), {QLocale::NorwegianBokmal, QLocale::Norway}},
      {QStringLiteral("fi"), {QLocale::Finnish, QLocale::Finland}},
      {QStringLiteral("in"), {QLocale::Hindi, QLocale::India}},
      {QStringLiteral("cn"), {QLocale::Chinese, QLocale::China}},
      {QStringLiteral("tw"), {QLocale::Chinese, QLocale::Taiwan}},
      {QStringLiteral("jp"), {QLocale::Japanese, QLocale::Japan}},
      {QStringLiteral("kr"), {QLocale::Korean, QLocale::SouthKorea}},
  };
  return table;
}

// The language of a layout whose code is not in the table, from its group name: "Urdu (Pakistan)"
// gives Urdu in Pakistan, "English (US)" gives English (the territory only when Qt knows its name).
TXkbLanguage LanguageFromGroupName(const QString& groupName) {
  const qsizetype open = groupName.indexOf(QLatin1Char('('));
  const QString languageText = (open < 0 ? groupName : groupName.left(open)).trimmed();
  const QString territoryText =
      open < 0 ? QString() : groupName.mid(open + 1).section(QLatin1Char(')'), 0, 0).trimmed();
  TXkbLanguage result{QLocale::AnyLanguage, QLocale::AnyTerritory};
  for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
    const auto language = static_cast<QLocale::Language>(l);
    if (QLocale::languageToString(language).compare(languageText, Qt::CaseInsensitive) == 0) {
      result.Language = language;
      break;
    }
  }
  if (result.Language == QLocale::AnyLanguage || territoryText.isEmpty()) return result;
  for (int t = QLocale::AnyTerritory + 1; t <= QLocale::LastTerritory; ++t) {
    const auto territory = static_cast<QLocale::Territory>(t);
    if (QLocale::territoryToString(territory).compare(territoryText, Qt::CaseInsensitive) == 0) {
      result.Territory = territory;
      break;
    }
  }
  return result;
}

class TX11KeyboardBackend : public IKeyboardBackend, public QAbstractNativeEventFilter {
 public:
  TX11KeyboardBackend(xcb_connection_t* connection, uint8_t xkbFirstEvent)
      : FConnection(connection), FXkbFirstEvent(xkbFirstEvent) {
    SelectEvents();
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  QList<TKeyboardLayoutInfo> Layouts() override {
    const QStringList names = GroupNames();
    const QStringList codes = RulesLayoutCodes();
    // The rules property can be stale when a desktop loaded another keymap without updating it;
    // its codes are used only when they agree with the keymap on the number of groups.
    const bool codesMatch = codes.size() == names.size();
    QList<TKeyboardLayoutInfo> layouts;
    for (qsizetype i = 0; i < names.size(); ++i) {
      const auto code = codesMatch ? XkbLayoutLanguages().constFind(codes.at(i))
                                   : XkbLayoutLanguages().constEnd();
      const TXkbLanguage language =
          code != XkbLayoutLanguages().constEnd() ? *code : LanguageFromGroupName(names.at(i));
      layouts.append({language.Language, language.Territory, names.at(i)});
    }
    return layouts;
  }

  int ActiveIndex() override {
    const TXcbReply<xcb_xkb_get_state_reply_t> state(xcb_xkb_get_state_reply(
        FConnection, xcb_xkb_get_state(FConnection, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    return state ? state->group : -1;
  }

  bool Activate(int index) override {
    if (index < 0 || index >= Layouts().size()) return false;
    const xcb_void_cookie_t cookie = xcb_xkb_latch_lock_state_checked(
        FConnection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, /*lockGroup*/ 1, static_cast<uint8_t>(index),
        0, 0, 0);
    const TXcbReply<xcb_generic_error_t> error(xcb_request_check(FConnection, cookie));
    return !error;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != FXkbFirstEvent) return false;
    const uint8_t xkbType = reinterpret_cast<const uint8_t*>(event)[1];
    bool changed = false;
    if (xkbType == XCB_XKB_STATE_NOTIFY) {
      const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
      changed = (state->changed & (XCB_XKB_STATE_PART_GROUP_STATE | XCB_XKB_STATE_PART_GROUP_LOCK)) != 0;
    } else if (xkbType == XCB_XKB_NAMES_NOTIFY) {
      const auto* names = reinterpret_cast<const xcb_xkb_names_notify_event_t*>(event);
      changed = (names->changed & XCB_XKB_NAME_DETAIL_GROUP_NAMES) != 0;
    } else if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY) {
      changed = true;
    }
    if (changed) NotifyLater();
    return false;  // Qt keeps its own handling of every XKB event
  }

 private:
  // Adds the events this backend needs to the XKB selection of Qt's connection. Only the listed
  // details are touched, so the selection Qt made for its own keyboard handling stays.
  void SelectEvents() {
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = XCB_XKB_STATE_PART_GROUP_STATE | XCB_XKB_STATE_PART_GROUP_LOCK;
    details.stateDetails = details.affectState;
    details.affectNames = XCB_XKB_NAME_DETAIL_GROUP_NAMES;
    details.namesDetails = XCB_XKB_NAME_DETAIL_GROUP_NAMES;
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY |
                            XCB_XKB_EVENT_TYPE_NAMES_NOTIFY;
    xcb_xkb_select_events_aux(FConnection, XCB_XKB_ID_USE_CORE_KBD, events, 0, 0, 0, 0, &details);
    xcb_flush(FConnection);
  }

  // Reports a change once the event loop runs again: the filter sits inside Qt's event processing,
  // where handlers that ask the server or open windows must not run. Changes in a row are reported once.
  void NotifyLater() {
    if (FNotifyPending) return;
    FNotifyPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          FNotifyPending = false;
          emit LayoutChanged();
        },
        Qt::QueuedConnection);
  }

  // The names of the keymap's groups ("English (US)", "Arabic"), one for each installed layout.
  QStringList GroupNames() {
    const TXcbReply<xcb_xkb_get_names_reply_t> reply(xcb_xkb_get_names_reply(
        FConnection,
        xcb_xkb_get_names(FConnection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_NAME_DETAIL_GROUP_NAMES),
        nullptr));
    if (!reply) return {};
    xcb_xkb_get_names_value_list_t values{};
    xcb_xkb_get_names_value_list_unpack(xcb_xkb_get_names_value_list(reply.get()), reply->nTypes,
                                        reply->indicators, reply->virtualMods, reply->groupNames,
                                        reply->nKeys, reply->nKeyAliases, reply->nRadioGroups,
                                        reply->which, &values);
    const int count = xcb_xkb_get_names_value_list_groups_length(reply.get(), &values);
    const xcb_atom_t* atoms = xcb_xkb_get_names_value_list_groups(&values);
    QList<xcb_get_atom_name_cookie_t> cookies;
    for (int i = 0; i < count; ++i) cookies.append(xcb_get_atom_name(FConnection, atoms[i]));
    QStringList names;
    for (const xcb_get_atom_name_cookie_t& cookie : cookies) {
      const TXcbReply<xcb_get_atom_name_reply_t> name(
          xcb_get_atom_name_reply(FConnection, cookie, nullptr));
      names.append(name ? QString::fromUtf8(xcb_get_atom_name_name(name.get()),
                                            xcb_get_atom_name_name_length(name.get()))
                        : QString());
    }
    return names;
  }

  // The layout codes of the _XKB_RULES_NAMES property of the first screen's root window ("us",
  // "ara"); empty when the property is missing. The property holds five texts, each ended by a
  // NUL: rules, model, layouts, variants, options.
  QStringList RulesLayoutCodes() {
    static constexpr char PropertyName[] = "_XKB_RULES_NAMES";
    const TXcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 1, sizeof PropertyName - 1, PropertyName), nullptr));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
    if (!atom || atom->atom == XCB_ATOM_NONE || !screen) return {};
    const TXcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        FConnection,
        xcb_get_property(FConnection, 0, screen->root, atom->atom, XCB_ATOM_STRING, 0, 1024),
        nullptr));
    if (!property || property->format != 8) return {};
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(property.get())),
                           xcb_get_property_value_length(property.get()));
    const QList<QByteArray> fields = value.split('\0');
    if (fields.size() < 3 || fields.at(2).trimmed().isEmpty()) return {};
    QStringList codes;
    for (const QByteArray& code : fields.at(2).split(','))
      codes.append(QString::fromLatin1(code).section(QLatin1Char('('), 0, 0).trimmed());
    return codes;
  }

  xcb_connection_t* FConnection;  // Qt's connection; Qt owns and closes it
  uint8_t FXkbFirstEvent;         // event code of the XKB extension's events on this connection
  bool FNotifyPending = false;
};

}  // namespace

std::unique_ptr<IKeyboardBackend> NewX11KeyboardBackend() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return nullptr;
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
  if (!xkb || !xkb->present) return nullptr;
  const TXcbReply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
      connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
      nullptr));
  if (!use || !use->supported) return nullptr;
  return std::make_unique<TX11KeyboardBackend>(connection, xkb->first_event);
}
