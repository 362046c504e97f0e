#include "platform/net/Curl.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "platform/system/Log.h"

namespace platform::net_detail {

namespace {

// The library's file: the name it was built against, or the same interface
// built with another TLS library.
constexpr const char* kLibraryFiles[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};

const Curl* load() {
  void* lib = nullptr;
  for (const char* file : kLibraryFiles)
    if ((lib = dlopen(file, RTLD_NOW | RTLD_LOCAL))) break;
  if (!lib) {
    platform::log("net", std::string("cannot load libcurl (") + dlerror() + "); every request fails");
    return nullptr;
  }
  static Curl c;
  bool ok = true;
  auto bind = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
    if (!fn) {
      platform::log("net", std::string("libcurl has no ") + name + "; every request fails");
      ok = false;
    }
  };
  bind(c.global_init, "curl_global_init");
  bind(c.easy_init, "curl_easy_init");
  bind(c.easy_setopt, "curl_easy_setopt");
  bind(c.easy_getinfo, "curl_easy_getinfo");
  bind(c.easy_strerror, "curl_easy_strerror");
  bind(c.easy_cleanup, "curl_easy_cleanup");
  bind(c.slist_append, "curl_slist_append");
  bind(c.slist_free_all, "curl_slist_free_all");
  bind(c.multi_init, "curl_multi_init");
  bind(c.multi_add_handle, "curl_multi_add_handle");
  bind(c.multi_remove_handle, "curl_multi_remove_handle");
  bind(c.multi_perform, "curl_multi_perform");
  bind(c.multi_info_read, "curl_multi_info_read");
  bind(c.multi_poll, "curl_multi_poll");
  bind(c.multi_wakeup, "curl_multi_wakeup");
  bind(c.multi_cleanup, "curl_multi_cleanup");
  bind(c.url, "curl_url");
  bind(c.url_set, "curl_url_set");
  bind(c.url_get, "curl_url_get");
  bind(c.url_cleanup, "curl_url_cleanup");
  bind(c.free, "curl_free");
  if (!ok) return nullptr;
  if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    platform::log("net", "libcurl did not start; every request fails");
    return nullptr;
  }
  return &c;
}

}  // namespace

const Curl* curl() {
  static const Curl* const loaded = load();
  return loaded;
}

}  // namespace platform::net_detail
