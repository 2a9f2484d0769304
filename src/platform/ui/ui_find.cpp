/*
 * Resolves a script's query to one shown UI object. Shown sends a query starting with "@" to
 * ByOperation, which looks for buttons by what they call, and treats others as a path of names.
 * Both gather candidates from the active and persistent scenes and leave the choice to Pick, which
 * accepts exactly one shown candidate. A failure comes back as a null object with an error text,
 * not as an exception.
 */
#include "platform/ui/ui_find.h"

#include <vector>
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_tree.h"

namespace sf::UiFind {

namespace {

// Keeps empty parts: "A//B" gives "A", "" and "B", which lets Shown reject the path. The result
// has at least one part, as MatchesPath needs for names.back().
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

// Asks for an active object, an enabled root canvas and a live scene; size, position and cover are
// not considered.
bool IsShown(const Object& o) {
    const Canvas* c = UiTree::RootCanvasOf(o);
    return c && o.ActiveInHierarchy() && c->IsActiveAndEnabled() && o.GetScene() && o.GetScene()->IsLive();
}

// The last name must be the object's own; the earlier ones must appear among its ancestors in
// order, with gaps allowed. "Menu/Play" fits "Root/Menu/Panel/Play". A single name starts j at -1,
// so it matches at any depth.
bool MatchesPath(const Object& o, const std::vector<std::string>& names) {
    if (o.Name() != names.back()) return false;
    int j = static_cast<int>(names.size()) - 2;
    for (const Object* a = o.Parent(); a && j >= 0; a = a->Parent())
        if (a->Name() == names[static_cast<size_t>(j)]) --j;
    return j < 0;
}

// Every object under a canvas in the running scenes.
std::vector<Object*> UiObjects() {
    std::vector<Object*> out;
    if (!Engine::HasCurrent()) return out;
    Engine& e = Engine::Current();
    for (Scene* scene : {&e.ActiveScene(), &e.PersistentScene()})
        scene->Walk([&](Object& o) {
            if (UiTree::RootCanvasOf(o)) out.push_back(&o);
        });
    return out;
}

// Null when the object has no enabled button, which Found passes on to the caller.
Button* EnabledButton(const Object& o) {
    for (Button* b : o.GetComponents<Button>())
        if (b->Enabled()) return b;
    return nullptr;
}

// Hidden candidates do not make a query ambiguous; they matter just when nothing is shown, to say
// that the object exists but is hidden. With no candidates at all the error stays empty, and the
// caller words it.
Found Pick(const std::string& query, const std::vector<Object*>& fits) {
    Found f;
    std::vector<Object*> shown;
    for (Object* o : fits)
        if (IsShown(*o)) shown.push_back(o);
    auto list = [](const std::vector<Object*>& objs) {
        std::string s;
        // Names at most six paths, so a broad query keeps its message short.
        for (size_t i = 0; i < objs.size() && i < 6; ++i) s += (i ? ", " : "") + PathOf(*objs[i]);
        if (objs.size() > 6) s += ", ...";
        return s;
    };
    if (shown.size() == 1) {
        f.object = shown[0];
        f.button = EnabledButton(*shown[0]);
    } else if (shown.size() > 1) {
        f.error = "'" + query + "' is ambiguous: " + std::to_string(shown.size()) + " are shown (" + list(shown) + ")";
    } else if (!fits.empty()) {
        f.error = "'" + query + "' is hidden (" + list(fits) + ")";
    }
    return f;
}

Found ByOperation(const std::string& query) {
    Found f;
    const std::string body = query.substr(1);
    std::string call = body, argText;
    bool hasArg = false;
    // For "@HomeScript.ChooseDifficulty(true)" this leaves "HomeScript.ChooseDifficulty" in `call`
    // and "true" in `argText`. Without parentheses `hasArg` stays false and buttons fit whatever
    // argument they pass.
    if (const size_t open = body.find('('); open != std::string::npos) {
        if (body.back() != ')') {
            f.error = "'" + query + "': expected @Class.Operation or @Class.Operation(ARGUMENT)";
            return f;
        }
        call = body.substr(0, open);
        argText = body.substr(open + 1, body.size() - open - 2);
        hasArg = true;
    }
    const size_t dot = call.find('.');
    // Both sides of the dot must be non-empty, so ".Op" and "Class." are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
        f.error = "'" + query + "': expected @Class.Operation";
        return f;
    }
    const std::string cls = call.substr(0, dot), op = call.substr(dot + 1);
    const TypeInfo* type = TypeRegistry::Find(cls);
    if (!type) {
        f.error = "'" + query + "': no component class '" + cls + "'";
        return f;
    }
    Json arg;
    if (hasArg) {
        // Parses without exceptions; text that is not JSON is taken as a plain string, so (hard)
        // and ("hard") look for the same argument, while (true) looks for a boolean.
        arg = Json::parse(argText, nullptr, false);
        if (arg.is_discarded()) arg = argText;
    }
    std::vector<Object*> fits;
    for (Object* o : UiObjects())
        if (Button* b = EnabledButton(*o); b && b->Calls(*type, op, hasArg ? &arg : nullptr)) fits.push_back(o);
    f = Pick(query, fits);
    if (f.object) f.button = EnabledButton(*f.object);
    else if (fits.empty()) f.error = "no button calls " + call.substr(0) + (hasArg ? "(" + argText + ")" : "");
    return f;
}

}  // namespace

// Walks up from the object and puts each parent in front, so the path starts at the topmost one.
std::string PathOf(const Object& object) {
    std::string path = object.Name();
    for (const Object* a = object.Parent(); a; a = a->Parent()) path = a->Name() + "/" + path;
    return path;
}

Found Shown(const std::string& query) {
    if (!query.empty() && query[0] == '@') return ByOperation(query);
    Found f;
    const std::vector<std::string> names = Split(query, '/');
    for (const std::string& n : names)
        if (n.empty()) {
            f.error = "'" + query + "': empty name in the path";
            return f;
        }
    std::vector<Object*> fits;
    for (Object* o : UiObjects())
        if (MatchesPath(*o, names)) fits.push_back(o);
    f = Pick(query, fits);
    // Set here because Pick leaves the error empty when nothing fits; its hidden and ambiguous
    // messages are kept.
    if (!f.object && fits.empty()) f.error = "no UI object '" + query + "'";
    return f;
}

}  // namespace sf::UiFind
