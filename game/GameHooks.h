#pragma once
// What the script player needs of the game: set-up, start, and access to the
// settings box and the flags. The game fills this in (game/Game.cpp).

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace glorp {

// Exit codes of a game that could not start.
constexpr int kExitDocumentsInUse = 3;  // another running game holds the documents folder
constexpr int kExitNoFont = 4;          // no font file at all

struct GameHooks {
  // Before setUpServices: the address of a service for this run in place of
  // the build's, with its scheme ("transaction": the transaction server;
  // "backend": the back end that takes ratings; "tweet": the tweet page).
  // False for another name.
  std::function<bool(const std::string& service, const std::string& address)> setServiceAddress;
  // Sets up the game-wide services (settings box, flags, sounds...) on the
  // engine, stopping short of the first scene.
  std::function<void(platform::Engine&)> setUpServices;
  // After setUpServices: 0, or the exit code of a start-up that stopped
  // short (kExitDocumentsInUse, kExitNoFont), with startFailureText its one
  // line for the log.
  std::function<int()> startFailure;
  std::function<std::string()> startFailureText;
  // Ends start-up: to the first scene ("title"), or straight to the scene
  // given.
  std::function<void(platform::Engine&, const std::string& scene)> begin;
  // Puts a value into the settings box (and saves it).
  std::function<void(const std::string& key, const nlohmann::json& value)> putSetting;
  // Reads a key from the box as saved on disk (nothing when absent).
  std::function<std::optional<nlohmann::json>(const std::string& key)> savedSetting;
  std::function<void(const std::string& key, const nlohmann::json& value)> setFlag;
  std::function<nlohmann::json(const std::string& key)> getFlag;
  // Whether a request to the level-sharing service is under way: one in the
  // transaction queue (in flight or waiting) or a rating post.
  std::function<bool()> requestPending;
  // Ends the game's services before the engine goes.
  std::function<void()> shutDown;
};

// The game's hooks (defined by the game library).
GameHooks gameHooks();

}  // namespace glorp
