#pragma once
// A store page given two ways: the store app's own address (market://...) and
// the same page on the web (https://...). A platform without the store app,
// such as desktop Linux, where a market:// address opens nothing, takes the
// web page; Url::open still refuses anything but http(s) and store schemes.
#include <string>

namespace curbside {

struct StoreLink {
    std::string store;  ///< market://... (may be empty)
    std::string web;    ///< https://... (may be empty)
};

/// Whether this platform has a store app to hand market:// addresses to.
bool hasStoreApp();
/// The address to open here: the store app's where there is one and it is
/// given, else the web page, else whichever is given.
std::string storeAddress(const StoreLink& link);

}  // namespace curbside
