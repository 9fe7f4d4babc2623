/*
 * Turns parsed JSON into live objects, either a whole scene file or one template instance. Objects
 * are built depth first with lifecycle calls suspended. References that need other objects are
 * queued in the Scope of the file being read and run once that file's objects exist. Faults are
 * collected in the caller's error list and mostly don't stop the walk, so one run can report many;
 * if the list grew, the entry points destroy what they built. A template gets a Scope of its own,
 * so its paths start at its own root and its errors name its own file.
 */
#include "engine/scene/SceneBuilder.h"

#include "engine/scene/AssetLibrary.h"
#include "engine/scene/Registry.h"

#include <algorithm>
#include <set>

namespace lb {

// Empty parts are left out, and an empty file reads as "scene". File "a.json", object "Door" and
// field "Lamp.range" give "a.json: object 'Door': field 'Lamp.range': " followed by the message.
std::string BuildError::ToString() const {
    std::string s = file.empty() ? std::string("scene") : file;
    if (!object.empty()) s += ": object '" + object + "'";
    if (!field.empty()) s += ": field '" + field + "'";
    return s + ": " + message;
}

// The keys allowed at the top of a scene file. BuildScene reads the objects and checks the type of
// the settings; "name" and "comment" are accepted without being used there.
bool SceneBuilder::IsSceneKey(const std::string& key) {
    return key == "objects" || key == "settings" || key == "name" || key == "comment";
}

/// What references in one file resolve against, and the fixups waiting for
/// every object of that file to exist.
struct SceneBuilder::Scope : ReferenceResolver {
    SceneBuilder* builder = nullptr;
    std::string file;
    // Set only after the template's tree is built, so a path can't be resolved before then; fixups
    // run after that point.
    GameObject* templateRoot = nullptr;  // null: paths start at the scene's roots
    bool isTemplate = false;
    std::string curObject;
    std::string curField;
    struct Fixup {
        std::string object, field;
        std::function<bool(std::string&)> fn;
    };
    std::vector<Fixup> fixups;
    bool resolving = false;
    // Fields already set from this file: a second value would replace storage
    // that pending fixups still point into.
    std::set<std::pair<const Component*, std::string>> assigned;

    // In a template, an empty path or "." means the template's root and other paths go down from
    // it, so a template can't refer to objects outside itself. In a scene file the whole scene is
    // searched, including objects it held before this build.
    GameObject* ResolveObject(const std::string& path, std::string& error) override {
        GameObject* o = nullptr;
        if (isTemplate) {
            if (templateRoot) {
                if (path.empty() || path == ".") o = templateRoot;
                else if (Transform* t = templateRoot->transform().Find(path)) o = &t->gameObject();
            }
        } else {
            o = builder->m_scene.FindObject(path);
        }
        if (!o) error = "no object at path '" + path + "'";
        return o;
    }
    const void* ResolveAsset(const std::string& kind, const std::string& name,
                             std::string& error) override {
        if (!builder->m_assets) {
            error = "no content library to find " + kind + " '" + name + "' in";
            return nullptr;
        }
        return builder->m_assets->Get(kind, name, error);
    }
    // Queues the work under the object and field being read at this moment, because by the time it
    // runs the builder has moved on. During RunFixups the work runs at once instead: adding to the
    // vector while it is being looped over would invalidate the loop.
    void Defer(std::function<bool(std::string&)> fn) override {
        if (resolving) {
            std::string err;
            if (!fn(err)) builder->Error(*this, curObject, curField, err);
            return;
        }
        fixups.push_back({curObject, curField, std::move(fn)});
    }
    // A failing fixup is reported and the rest still run. Call it when the file's objects are all
    // built, and before anything replaces storage the fixups point into.
    void RunFixups() {
        resolving = true;
        for (auto& f : fixups) {
            std::string err;
            if (!f.fn(err)) builder->Error(*this, f.object, f.field, err);
        }
        fixups.clear();
        resolving = false;
    }
};

// The list belongs to the caller of BuildScene or BuildTemplate, which set m_errors on entry.
// Adding to it is what makes the build fail, since both compare its size before and after.
void SceneBuilder::Error(Scope& scope, std::string object, std::string field, std::string message) {
    if (m_errors) m_errors->push_back({scope.file, std::move(object), std::move(field), std::move(message)});
}

static std::string JoinPath(const std::string& prefix, const std::string& name) {
    return prefix.empty() ? name : prefix + "/" + name;
}

bool SceneBuilder::BuildScene(const Json& doc, const std::string& file,
                              std::vector<BuildError>& errors) {
    m_errors = &errors;
    // The list may already hold errors from earlier work, so success means that it did not grow,
    // not that it is empty.
    const size_t before = errors.size();
    Scope scope;
    scope.builder = this;
    scope.file = file;
    if (!doc.is_object()) {
        Error(scope, "", "", "a scene file holds one JSON object");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!IsSceneKey(it.key())) Error(scope, "", it.key(), "unknown key in a scene file");
    if (auto st = doc.find("settings"); st != doc.end() && !st->is_object())
        Error(scope, "", "settings", "expected an object of settings");
    auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array()) {
        Error(scope, "", "objects", "a scene file needs a list of \"objects\"");
        return false;
    }
    // Objects must not come to life while their fields still wait for fixups, so the lifecycle
    // resumes only after RunFixups. The early returns above come before this call, which keeps
    // suspend and resume paired.
    m_scene.SuspendLifecycle();
    const size_t rootsBefore = m_scene.roots().size();
    std::vector<std::string> stack;
    for (const Json& o : *objs) BuildObject(o, nullptr, scope, "", stack);
    scope.RunFixups();
    m_scene.ResumeLifecycle();
    if (errors.size() == before) return true;
    // A faulty file leaves nothing behind, even in a scene that already has objects.
    const std::vector<GameObject*> built(m_scene.roots().begin() + std::ptrdiff_t(rootsBefore),
                                         m_scene.roots().end());
    for (GameObject* o : built) m_scene.Destroy(o);
    return false;
}

// Builds one instance at run time. The position and rotation are in world space, unlike the
// "position" and "rotation" keys of a file, which are local to the parent. Returns null if any
// error was added, after destroying the partly built root.
GameObject* SceneBuilder::BuildTemplate(const Template& t, Transform* parent,
                                        std::vector<BuildError>& errors, const Vec3* position,
                                        const Quat* rotation) {
    m_errors = &errors;
    const size_t before = errors.size();
    Scope outer;
    outer.builder = this;
    outer.file = t.file;
    std::vector<std::string> stack;
    m_scene.SuspendLifecycle();
    GameObject* root = BuildObjectFromTemplate(t, parent, outer, "", stack);
    outer.RunFixups();
    if (root) {
        // The pose is set before the lifecycle resumes, so components don't start at the
        // template's own pose.
        if (position) root->transform().SetPosition(*position);
        if (rotation) root->transform().SetRotation(*rotation);
    }
    m_scene.ResumeLifecycle();
    if (errors.size() != before) {
        if (root) m_scene.Destroy(root);
        return nullptr;
    }
    // In a scene that has already started, the new root is awakened here; otherwise that is left
    // to the scene's own start.
    if (root && m_scene.started()) m_scene.Awaken(root);
    return root;
}

GameObject* SceneBuilder::BuildObjectFromTemplate(const Template& t, Transform* parent, Scope& outer,
                                                  const std::string& where,
                                                  std::vector<std::string>& stack) {
    // The stack holds the names of the templates being built right now, outermost first. If A
    // holds B and B holds A, the second A finds ["A", "B"] and reports "A -> B -> A". Without this
    // check the recursion would not end. A name is popped when its template is done, so siblings
    // may use the same template.
    if (std::find(stack.begin(), stack.end(), t.name) != stack.end()) {
        std::string chain;
        for (auto& s : stack) chain += s + " -> ";
        Error(outer, where, "template", "template '" + t.name + "' includes itself (" + chain + t.name + ")");
        return nullptr;
    }
    stack.push_back(t.name);
    Scope inner;
    inner.builder = this;
    inner.file = t.file;
    inner.isTemplate = true;
    GameObject* root = BuildObject(t.root, parent, inner, "", stack);
    inner.templateRoot = root;
    // The template's references are settled before the caller applies the instance's own keys and
    // overrides. Those may replace field storage that these fixups point into, so the order must
    // stay.
    inner.RunFixups();
    stack.pop_back();
    return root;
}

// The keys BuildObject accepts in an object's description; a new key has to be added here as well
// as where it is read, or it is reported as unknown.
static const char* const kObjectKeys[] = {"name",     "tag",        "layer",    "active",
                                          "position", "rotation",   "scale",    "components",
                                          "children", "template",   "overrides", "comment"};

// Builds one object and, through recursion, its children. A bad name, key or value is reported and
// the build goes on. Null comes back only when there is no object to continue with: the
// description is not a JSON object, or its template can't be named, found or built.
GameObject* SceneBuilder::BuildObject(const Json& desc, Transform* parent, Scope& scope,
                                      const std::string& pathPrefix,
                                      std::vector<std::string>& stack) {
    if (!desc.is_object()) {
        Error(scope, pathPrefix, "", "an object is described by a JSON object");
        return nullptr;
    }
    std::string name = "Object";
    if (auto n = desc.find("name"); n != desc.end()) {
        if (n->is_string()) name = n->get<std::string>();
        else Error(scope, pathPrefix, "name", "expected a string");
    }
    // Paths are split at '/', so a name such as "a/b" would be read as child "b" of "a" and never
    // match this object.
    if (name.find('/') != std::string::npos)
        Error(scope, JoinPath(pathPrefix, name), "name", "an object name cannot hold '/'");
    else if (name.empty())
        Error(scope, pathPrefix, "name", "an object name cannot be empty (paths could not reach it)");

    GameObject* obj = nullptr;
    bool isInstance = false;
    if (auto tn = desc.find("template"); tn != desc.end()) {
        isInstance = true;
        if (!tn->is_string()) {
            Error(scope, JoinPath(pathPrefix, name), "template", "expected a template name");
            return nullptr;
        }
        std::string err;
        const Template* t =
            m_assets ? m_assets->Get<Template>("template", tn->get<std::string>(), err) : nullptr;
        if (!t) {
            if (!m_assets) err = "no content library to find template '" + tn->get<std::string>() + "' in";
            Error(scope, JoinPath(pathPrefix, name), "template", err);
            return nullptr;
        }
        obj = BuildObjectFromTemplate(*t, parent, scope, JoinPath(pathPrefix, name), stack);
        if (!obj) return nullptr;
        // Without a name of its own, the instance keeps that of the template's root, so the error
        // paths below match the object's real name rather than "Object".
        if (desc.find("name") == desc.end()) name = obj->name();
    } else {
        obj = m_scene.CreateObject(name, parent);
    }
    obj->SetName(name);
    const std::string path = JoinPath(pathPrefix, name);

    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& k = it.key();
        if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) == std::end(kObjectKeys))
            Error(scope, path, k, "unknown key of an object");
        if (k == "overrides" && !isInstance)
            Error(scope, path, k, "only a template instance takes overrides");
    }
    ApplyObjectKeys(*obj, desc, scope, path, isInstance);

    if (auto ch = desc.find("children"); ch != desc.end()) {
        if (!ch->is_array()) Error(scope, path, "children", "expected a list of objects");
        else
            for (const Json& c : *ch) BuildObject(c, &obj->transform(), scope, path, stack);
    }
    // Overrides come after the instance's own children, so an override path can reach those
    // children as well as the template's.
    if (isInstance)
        if (auto ov = desc.find("overrides"); ov != desc.end()) ApplyOverrides(*obj, *ov, scope, path);
    return obj;
}

// Applies the keys shared by object descriptions and overrides. A key that is absent leaves the
// value as it is, which lets an instance change just its position and keep the template's scale.
// With isInstance set, components are merged by class instead of added.
void SceneBuilder::ApplyObjectKeys(GameObject& o, const Json& desc, Scope& scope,
                                   const std::string& path, bool isInstance) {
    FieldContext ctx;
    ctx.refs = &scope;
    if (auto t = desc.find("tag"); t != desc.end()) {
        if (t->is_string()) o.SetTag(t->get<std::string>());
        else Error(scope, path, "tag", "expected a string");
    }
    if (auto l = desc.find("layer"); l != desc.end()) {
        int layer = 0;
        // Layers run from 0 to 31, so 31 is accepted and 32 is an error; a value that isn't an int
        // gets the same message.
        if (FieldCodec<int>::FromJson(*l, layer, ctx) && layer >= 0 && layer < 32) o.SetLayer(layer);
        else Error(scope, path, "layer", "expected a layer number from 0 to 31");
    }
    if (auto a = desc.find("active"); a != desc.end()) {
        if (a->is_boolean()) o.SetActive(a->get<bool>());
        else Error(scope, path, "active", "expected true or false");
    }
    Vec3 v;
    if (auto p = desc.find("position"); p != desc.end()) {
        if (FieldCodec<Vec3>::FromJson(*p, v, ctx)) o.transform().SetLocalPosition(v);
        else Error(scope, path, "position", ctx.error);
    }
    if (auto r = desc.find("rotation"); r != desc.end()) {
        if (FieldCodec<Vec3>::FromJson(*r, v, ctx)) o.transform().SetLocalEulerAngles(v);
        else Error(scope, path, "rotation", ctx.error);
    }
    if (auto s = desc.find("scale"); s != desc.end()) {
        if (FieldCodec<Vec3>::FromJson(*s, v, ctx)) o.transform().SetLocalScale(v);
        else Error(scope, path, "scale", ctx.error);
    }
    if (auto cs = desc.find("components"); cs != desc.end()) {
        if (!cs->is_array()) {
            Error(scope, path, "components", "expected a list of components");
            return;
        }
        for (const Json& c : *cs) {
            // On a template instance a component of a class the template
            // already has is overridden rather than added a second time.
            Component* existing = nullptr;
            if (isInstance && c.is_object())
                if (auto ty = c.find("type"); ty != c.end() && ty->is_string())
                    existing = o.GetComponentByClass(ty->get<std::string>());
            ApplyComponent(o, c, scope, path, existing);
        }
    }
}

// Sets the fields of one component, creating it when existing is null. The class is looked up in
// the Registry, which also supplies the function that creates it and the reader of each field.
void SceneBuilder::ApplyComponent(GameObject& o, const Json& desc, Scope& scope,
                                  const std::string& path, Component* existing) {
    if (!desc.is_object()) {
        Error(scope, path, "components", "a component is described by a JSON object");
        return;
    }
    auto ty = desc.find("type");
    if (ty == desc.end() || !ty->is_string()) {
        Error(scope, path, "components", "a component needs a \"type\"");
        return;
    }
    const std::string cls = ty->get<std::string>();
    const ClassInfo* info = Registry::Get().Find(cls);
    if (!info) {
        Error(scope, path, cls, "unknown component class '" + cls + "'");
        return;
    }
    Component* comp = existing;
    if (!comp) {
        if (!info->create) {
            Error(scope, path, cls, "component class '" + cls + "' cannot be placed in a scene");
            return;
        }
        comp = o.AddComponent(info->create());
    }
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "comment") continue;
        const std::string where = cls + "." + key;
        // Handled before the field lookup, so "enabled" sets the component's own switch whatever
        // fields the class has.
        if (key == "enabled") {
            if (it->is_boolean()) comp->SetEnabled(it->get<bool>());
            else Error(scope, path, where, "expected true or false");
            continue;
        }
        const FieldInfo* f = info->FindField(key);
        if (!f) {
            Error(scope, path, where, "unknown field of " + cls);
            continue;
        }
        if (f->visibility == FieldVisibility::Private) {
            Error(scope, path, where, "is run-time state, not a setting");
            continue;
        }
        // The set belongs to one file's Scope. An instance that sets a field under "components"
        // and again in an override with an empty path is refused the second time, while a value
        // set inside the template's file may still be replaced, because it was recorded in the
        // template's Scope.
        if (!scope.assigned.insert({comp, key}).second) {
            Error(scope, path, where, "is set twice in this file");
            continue;
        }
        FieldContext ctx;
        ctx.refs = &scope;
        // Defer copies these two, so a reference that fails later is still reported against this
        // object and field.
        scope.curObject = path;
        scope.curField = where;
        if (!f->fromJson(*comp, it.value(), ctx)) Error(scope, path, where, ctx.error);
    }
}

// Changes objects inside a template instance. A faulty entry is reported and skipped, and the
// others are still applied.
void SceneBuilder::ApplyOverrides(GameObject& root, const Json& list, Scope& scope,
                                  const std::string& path) {
    if (!list.is_array()) {
        Error(scope, path, "overrides", "expected a list of overrides");
        return;
    }
    for (const Json& ov : list) {
        if (!ov.is_object()) {
            Error(scope, path, "overrides", "an override is a JSON object");
            continue;
        }
        std::string sub;
        if (auto p = ov.find("path"); p != ov.end()) {
            if (!p->is_string()) {
                Error(scope, path, "overrides", "\"path\" must be a string");
                continue;
            }
            sub = p->get<std::string>();
        }
        // An override without a path has an empty sub, for which Find returns the instance's root
        // itself.
        Transform* t = root.transform().Find(sub);
        if (!t) {
            Error(scope, path, "overrides", "the template has no object at '" + sub + "'");
            continue;
        }
        // The path used in errors: instance "Base/Tower" with sub "Gun" gives "Base/Tower/Gun".
        const std::string target = sub.empty() ? path : JoinPath(path, sub);
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            const std::string& k = it.key();
            // Narrower than the keys of an object: an override can't rename an object, give it
            // children or turn it into another template.
            if (k != "path" && k != "active" && k != "tag" && k != "layer" && k != "position" &&
                k != "rotation" && k != "scale" && k != "components" && k != "comment")
                Error(scope, target, k, "unknown key of an override");
        }
        ApplyObjectKeys(t->gameObject(), ov, scope, target, true);
    }
}

}  // namespace lb
