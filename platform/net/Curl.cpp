/*
 * Finds libcurl under one of two file names, binds its functions into a table and starts the
 * library, all on the first call to curl(). The outcome is kept for the rest of the run, null
 * included, so a failed load is not tried again.
 */
#include "platform/net/Curl.h"

#include "platform/system/LateLibrary.h"
#include "platform/system/Log.h"

namespace platform::net_detail {

namespace {

// The library's file: the name it was built against, or the same interface
// built with another TLS library.
constexpr const char* kLibraryFiles[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};

const Curl* load() {
  // Stands when neither name opens, so the load below still runs and its result decides.
  const char* file = kLibraryFiles[0];
  for (const char* f : kLibraryFiles)
    if (lateLibrary(f).handle) {
      file = f;
      break;
    }
  const Curl* c = loadFunctionTable<Curl>(file, "net", "every request fails", [](Curl& t, auto& bind) {
    bind(t.global_init, "curl_global_init");
    bind(t.easy_init, "curl_easy_init");
    bind(t.easy_setopt, "curl_easy_setopt");
    bind(t.easy_getinfo, "curl_easy_getinfo");
    bind(t.easy_strerror, "curl_easy_strerror");
    bind(t.easy_cleanup, "curl_easy_cleanup");
    bind(t.slist_append, "curl_slist_append");
    bind(t.slist_free_all, "curl_slist_free_all");
    bind(t.multi_init, "curl_multi_init");
    bind(t.multi_add_handle, "curl_multi_add_handle");
    bind(t.multi_remove_handle, "curl_multi_remove_handle");
    bind(t.multi_perform, "curl_multi_perform");
    bind(t.multi_info_read, "curl_multi_info_read");
    bind(t.multi_poll, "curl_multi_poll");
    bind(t.multi_wakeup, "curl_multi_wakeup");
    bind(t.multi_cleanup, "curl_multi_cleanup");
    bind(t.url, "curl_url");
    bind(t.url_set, "curl_url_set");
    bind(t.url_get, "curl_url_get");
    bind(t.url_cleanup, "curl_url_cleanup");
    bind(t.free, "curl_free");
  });
  // libcurl's global start has to succeed before its other functions are used, so a failure hides
  // the table and callers test for null alone.
  if (c && c->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    platform::log("net", "libcurl did not start; every request fails");
    return nullptr;
  }
  return c;
}

}  // namespace

const Curl* curl() {
  // The language runs this initialiser once even when threads race here; the others wait for it.
  static const Curl* const loaded = load();
  return loaded;
}

}  // namespace platform::net_detail
