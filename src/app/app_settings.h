#pragma once

#include <QString>

namespace zanthe::app {

// The official website address (a build setting), shown by the sidebar's brand
// panel and the about page.
QString officialWebsiteUrl();

// Its host name, the brand panel's link text ("zanthe.app").
QString officialWebsiteHost();

// The application's title.
inline constexpr auto kApplicationTitle = "Tidelark";

} // namespace zanthe::app
