#pragma once
// Addresses carrying a user name and password in the forms they are written in, and each as it
// may be shown without them: the one table for the tests of the updater's AddressWithoutUserInfo
// (updater/UpdateDownload.h) and the main program's (platform/HttpClient.h), which the updater
// cannot link.

struct TAddressForm {
  const char* Address;
  const char* Shown;
};

inline constexpr TAddressForm kAddressForms[] = {
    {"https://u:p@h/", "https://h/"},
    {"https:/u:p@h/", "https:/h/"},
    {"https:u:p@h/", "https:h/"},
    {"HTTPS:\\\\u:p@h\\x", "HTTPS:\\\\h\\x"},
    {"https:///u:p@h/", "https:///h/"},
    {"//u:p@h/x", "//h/x"},
    {"u:p@h/x", "h/x"},
    {"ftp:u:p@h/", "ftp:h/"},
    {"sftp://u:p@h/", "sftp://h/"},
    {"https://u%40x:p%3A%2F@h/", "https://h/"},
    {"https://u:p%40q@h:8443/a@b?c@d#e@f", "https://h:8443/a@b?c@d#e@f"},
    {"https://u:se@cret@exa mple.com/a@b", "https://exa mple.com/a@b"},
    {"https://user@host#frag@x", "https://host#frag@x"},
    {"https://u:p@[::1]:8443/x", "https://[::1]:8443/x"},
    {"https:/u:p@[fe80::1%25eth0]/x", "https:/[fe80::1%25eth0]/x"},
    // Nothing to remove: an "@" only after the authority.
    {"https://h/path@x", "https://h/path@x"},
    {"https:/h/path@x", "https:/h/path@x"},
    {"https://h?q=a@b", "https://h?q=a@b"},
    {"https://[::1]/a@b", "https://[::1]/a@b"},
    {"https://h/", "https://h/"},
    {"?q=a@b", "?q=a@b"},
    {"", ""},
};
