// The paths of the account service's form posts: the program's account subsystem posts to them
// and the local stand-in answers them, so both read this one table.
#pragma once

namespace platform::account_routes {

// The logins with an account and as a guest, in the product line's form and in the service's own.
inline constexpr char kSoftClientLogin[] = "/api/softclient/login";
inline constexpr char kSoftClientGuest[] = "/api/softclient/no_login";
inline constexpr char kLogin[] = "/api/softqvsv/login";
inline constexpr char kGuest[] = "/api/softqvsv/no_login";
inline constexpr char kLogout[] = "/api/softqvsv/logout";
// The text-message codes, then the new account and the new password.
inline constexpr char kPhoneCode[] = "/api/softqvsv/send_code";
inline constexpr char kMobileCode[] = "/user/index/send_code";
inline constexpr char kRegister[] = "/user/index/add";
inline constexpr char kEditPassword[] = "/user/index/edit_pw";

// Every path above.
inline constexpr const char* kAll[] = {kSoftClientLogin, kSoftClientGuest, kLogin,    kGuest,       kLogout,
                                       kPhoneCode,       kMobileCode,      kRegister, kEditPassword};

}  // namespace platform::account_routes
