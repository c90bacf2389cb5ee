#pragma once
// The game's addresses and store entries, in one place. A store build fills
// in its platform's entries; the desktop and web builds use the rest.

namespace GameLinks {

// Where the support mail and the rating prompt's feedback go.
inline constexpr const char* SupportEmail = "support@glimbrook.app";
// The privacy policy on the web. Empty: the settings popup opens the policy
// that ships with the game (PrivacyPage below), which says what this build
// really does; a store build whose policy lives on a site sets its address.
inline constexpr const char* PrivacyPolicyUrl = "";
// The shipped privacy policy, an asset beside the pictures and sounds.
inline constexpr const char* PrivacyPage = "pages/privacy.html";
// The About page: the licence and the libraries and fonts the game ships with.
inline constexpr const char* AboutPage = "pages/about.html";
// The game's own page: "Rate" opens it where there is no store to rate in.
inline constexpr const char* ProjectPageUrl = "https://glimbrook.app";
// Where the web build is served: a shared board's link opens it there
// ("#p=CODE"); the web build links to its own page's address instead.
inline constexpr const char* SharePageUrl = "https://glimbrook.app/";
// The App Store's numeric id of the game and the Play Store's application id.
inline constexpr const char* AppStoreId = "6738145290";
inline constexpr const char* ApplicationId = "app.glimbrook.game";

} // namespace GameLinks
