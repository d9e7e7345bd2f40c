/*
 * Lets a script play the game through JSON lines: Run reads one command a line, Execute finds its
 * handler by name, and the reply goes out as one line. Handlers take their fields from the
 * command, act on the engine and return the reply's fields; they report a failure by throwing,
 * which Execute turns into a reply with ok false. Among the commands registered here only step and
 * frames run frames, so a script changes something, runs frames and then looks at the result. The
 * constructor adds these core commands, and others are added through Register before Run.
 */
#include "app/AutomationDriver.h"

#include <cmath>
#include <iostream>
#include <type_traits>

#include "app/AppOptions.h"
#include "platform/core/CommandFields.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"

namespace gh {

using nlohmann::json;

AutomationDriver::AutomationDriver(Engine& engine, const AppOptions& options)
    : engine_(engine), options_(options) {
  RegisterCoreCommands();
}

// A second handler under the same name replaces the first, so a command registered after the
// constructor can take the place of a core one.
void AutomationDriver::Register(std::string name, Handler handler) {
  handlers_[std::move(name)] = std::move(handler);
}

std::string AutomationDriver::String(const json& c, const char* field) {
  return CommandFields::String(c, field);
}

double AutomationDriver::Number(const json& c, const char* field, double lo, double hi) {
  return CommandFields::Number(c, field, lo, hi);
}

int AutomationDriver::Int(const json& c, const char* field, int lo, int hi) {
  return CommandFields::Int(c, field, lo, hi);
}

bool AutomationDriver::Bool(const json& c, const char* field) {
  return CommandFields::Bool(c, field);
}

json AutomationDriver::Execute(const std::string& line) {
  json reply;
  try {
    const json command = json::parse(line);
    if (!command.is_object()) throw DriverError("a command is a JSON object");
    const std::string name = String(command, "cmd");
    const auto it = handlers_.find(name);
    if (it == handlers_.end()) throw DriverError("unknown command '" + name + "'");
    const json fields = it->second(command);
    reply = {{"ok", true}};
    // A handler's fields are merged over the reply; one that returns no object gives just ok.
    if (fields.is_object()) reply.update(fields);
  } catch (const json::parse_error&) {
    // Caught before std::exception, its base, so that the script gets a fixed message instead of
    // the parser's own.
    reply = {{"ok", false}, {"error", "the line is not valid JSON"}};
  } catch (const std::exception& e) {
    reply = {{"ok", false}, {"error", e.what()}};
  }
  return reply;
}

int AutomationDriver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  // quit_ is tested before the next read, so the reply to quit is still written and no further
  // line is waited for.
  while (!quit_ && std::getline(in, line)) {
    // Blank lines, also those with just a carriage return, get no reply, so a script must not wait
    // for one.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // "ok" first, then the reply's fields, so replies read well in logs.
    const json reply = Execute(line);
    nlohmann::ordered_json ordered;
    ordered["ok"] = reply["ok"];
    for (const auto& [k, v] : reply.items())
      if (k != "ok") ordered[k] = v;
    // An indent of -1 keeps the reply on one line, and replace substitutes invalid UTF-8, which
    // dump would otherwise answer with an exception outside Execute's handlers. The flush lets a
    // script that waits on a pipe see the reply before it sends more.
    out << ordered.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    out.flush();
  }
  return 0;
}

namespace {

json FrameReply(Engine& engine) {
  const Scene* scene = engine.ActiveScene();
  return {{"time", engine.GetTime().UnscaledTime()},
          {"frames", engine.GetTime().FrameCount()},
          {"scene", scene ? scene->Name() : ""}};
}

Scene& ActiveScene(Engine& engine) {
  if (!engine.ActiveScene()) throw DriverError("no scene is loaded");
  return *engine.ActiveScene();
}

template <typename Store>
Store& Prefs(Engine& engine, const char* what) {
  Store* store = engine.Find<Store>();
  if (!store) throw DriverError(std::string("the ") + what + " store is not open");
  return *store;
}

// A missing key reads as 0, an empty string or false, so exists is what tells it from a stored
// default. The requires test is made per store type at compile time: a store without GetBool still
// compiles and refuses bool with its own message.
template <typename Store>
json ReadPref(Store& store, const std::string& key, const std::string& type) {
  json value;
  if (type == "int") {
    value = store.GetInt(key, 0);
  } else if (type == "float") {
    value = store.GetFloat(key, 0.f);
  } else if (type == "string") {
    value = store.GetString(key, "");
  } else if constexpr (requires { store.GetBool(key, false); }) {
    if (type != "bool") throw DriverError("type must be int, float, string or bool");
    value = store.GetBool(key, false);
  } else {
    throw DriverError("type must be int, float or string");
  }
  return {{"exists", store.HasKey(key)}, {"value", value}};
}

// The JSON value must match the named type: 3 can be written as int or float, 3.0 only as float. A
// mismatch and an unknown type end in the same error, before anything is stored.
template <typename Store>
void WritePref(Store& store, const std::string& key, const std::string& type, const json& c) {
  const auto v = c.find("value");
  if (v == c.end()) throw DriverError("missing field 'value'");
  if (type == "int" && v->is_number_integer()) {
    store.SetInt(key, CommandFields::Int(c, "value"));
  } else if (type == "float" && v->is_number()) {
    store.SetFloat(key, CommandFields::Float(c, "value"));
  } else if (type == "string" && v->is_string()) {
    const std::string text = v->get<std::string>();
    // decltype does not run the call; it only asks whether this store's SetString returns a bool,
    // so a refused string becomes an error where the store can tell.
    if constexpr (std::is_same_v<decltype(store.SetString(key, text)), bool>) {
      if (!store.SetString(key, text))
        throw DriverError("field 'value' is too large for the store");
    } else {
      store.SetString(key, text);
    }
  } else if constexpr (requires { store.SetBool(key, true); }) {
    if (type != "bool" || !v->is_boolean())
      throw DriverError("value does not match type '" + type + "'");
    store.SetBool(key, v->get<bool>());
  } else {
    throw DriverError("value does not match type '" + type + "'");
  }
}

}  // namespace

void AutomationDriver::RegisterCoreCommands() {
  Register("step", [this](const json& c) {
    const double seconds = Number(c, "seconds", 0, 3600);
    const double dt = options_.frameDt;
    // Rounds up to whole frames, so at 1/60 a step of 0.02 s, or 1.2 frames, runs 2. The small
    // subtraction keeps a quotient that rounding left just above a whole number, such as
    // 60.00000000000001, from costing an extra frame; 0 seconds runs none.
    const auto frames = static_cast<long>(std::ceil(seconds / dt - 1e-9));
    for (long i = 0; i < frames; ++i) engine_.Frame(dt);
    return FrameReply(engine_);
  });
  Register("frames", [this](const json& c) {
    const int count = Int(c, "count", 0, 1000000);
    for (int i = 0; i < count; ++i) engine_.Frame(options_.frameDt);
    return FrameReply(engine_);
  });
  Register("scene", [this](const json&) {
    Scene& s = ActiveScene(engine_);
    return json{{"name", s.Name()}, {"index", s.BuildIndex()}};
  });
  // Not in the game's own flows: lets QA scripts jump to a scene (replaced next frame).
  Register("load", [this](const json& c) {
    // A number is taken as a build index and anything else is read as a name.
    const auto it = c.find("scene");
    const bool ok = it != c.end() && it->is_number() ? engine_.LoadScene(Int(c, "scene", 0))
                                                     : engine_.LoadScene(String(c, "scene"));
    if (!ok) throw DriverError("no such scene in the build list");
    return json::object();
  });
  Register("exists", [this](const json& c) {
    const std::string path = String(c, "path");
    ActiveScene(engine_);  // a clear error before any scene is loaded
    const Object* o = engine_.FindObject(path);
    return json{{"exists", o != nullptr}, {"active", o && o->ActiveInHierarchy()}};
  });
  Register("call", [this](const json& c) {
    const std::string type = String(c, "component");
    const std::string method = String(c, "method");
    std::optional<int> arg;
    if (c.contains("arg")) arg = Int(c, "arg");
    Component* target = engine_.FindComponent(type);
    if (!target) throw DriverError("no component " + type + " in the active scene");
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    // Only methods in the type registry can be called. The component is looked up first, since the
    // operation takes it by reference and cannot run without one.
    if (!info || !info->methods.contains(method))
      throw DriverError(type + " has no bound operation " + method);
    info->methods.find(method)->second(*target, arg);
    return json::object();
  });
  Register("get", [this](const json& c) {
    const std::string type = String(c, "component");
    const std::string field = String(c, "field");
    if (type == "Time") {
      const Time& t = engine_.GetTime();
      if (field == "timeScale") return json{{"value", t.TimeScale()}};
      if (field == "time") return json{{"value", t.TimeSinceStart()}};
      if (field == "frameCount") return json{{"value", t.FrameCount()}};
      throw DriverError("Time has no field " + field);
    }
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    if (!info) throw DriverError("unknown component class " + type);
    // Class values need only the engine and go first, so they hide a field of the same name. A
    // field's reader gets the component found, or null when there is none, and must handle null
    // itself.
    if (const auto cls = info->classValues.find(field); cls != info->classValues.end())
      return json{{"value", cls->second(engine_)}};
    const auto it = info->fields.find(field);
    if (it == info->fields.end()) throw DriverError(type + " exposes no field " + field);
    return json{{"value", it->second(engine_.FindComponent(type))}};
  });
  Register("key", [this](const json& c) {
    const std::string name = String(c, "key");
    const Key key = KeyFromName(name);
    if (key == Key::Unknown) throw DriverError("unknown key '" + name + "'");
    engine_.Require<Input>().TapKey(key);
    return json::object();
  });
  Register("prefs.get", [this](const json& c) {
    const std::string store = String(c, "store"), key = String(c, "key"), type = String(c, "type");
    if (store == "plain") return ReadPref(Prefs<PlainPrefs>(engine_, "plain"), key, type);
    if (store == "secure") {
      auto& s = Prefs<SecureFilePrefs>(engine_, "secure");
      // App::SetUpStores has opened this store already, and each secure command opens it again, so
      // Open must bear repeated calls.
      s.Open();
      return ReadPref(s, key, type);
    }
    throw DriverError("store must be plain or secure");
  });
  // Asks for no flush; prefs.flush is the command that reports whether the secure store could be
  // written.
  Register("prefs.set", [this](const json& c) {
    const std::string store = String(c, "store"), key = String(c, "key"), type = String(c, "type");
    if (store == "plain") {
      WritePref(Prefs<PlainPrefs>(engine_, "plain"), key, type, c);
    } else if (store == "secure") {
      auto& s = Prefs<SecureFilePrefs>(engine_, "secure");
      s.Open();
      WritePref(s, key, type, c);
    } else {
      throw DriverError("store must be plain or secure");
    }
    return json::object();
  });
  Register("prefs.flush", [this](const json&) {
    auto& s = Prefs<SecureFilePrefs>(engine_, "secure");
    s.Open();
    if (!s.Flush()) throw DriverError("the secure store could not be written (see log)");
    return json::object();
  });
  Register("date", [this](const json& c) {
    const auto date = LocalDate::Parse(String(c, "value"));
    if (!date) throw DriverError("value must be a date YYYY-MM-DD");
    engine_.GetTime().SetDate(*date);
    return json::object();
  });
  Register("app", [this](const json& c) {
    const std::string state = String(c, "state");
    if (state != "pause" && state != "resume") throw DriverError("state must be pause or resume");
    engine_.SetApplicationPaused(state == "pause");
    return json::object();
  });
  Register("log", [](const json& c) {
    std::size_t since = 0;
    if (c.contains("since")) {
      // The reply's next serves as since in the following call, so a script can read the log piece
      // by piece.
      since = static_cast<std::size_t>(
          CommandFields::Integer(c, "since", 0, std::numeric_limits<std::int64_t>::max()));
    }
    json lines = json::array();
    for (const Log::Line& l : Log::Since(since))
      lines.push_back(std::string(Log::LevelName(l.level)) + ": " + l.text);
    return json{{"lines", lines}, {"next", Log::NextLineNumber()}};
  });
  Register("urls", [this](const json&) { return json{{"urls", engine_.OpenedURLs()}}; });
  Register("quit", [this](const json&) {
    RequestQuit();
    return json::object();
  });
}

}  // namespace gh
