// get, set, call, active, show, hide, pos, move, turn: reading and driving
// the objects of the active scene through the component registry.
#include "app/Console.h"

#include "engine/runtime/Host.h"
#include "engine/scene/Registry.h"

namespace lb::app {

namespace {

// What `set` resolves references against: objects of the active scene and
// assets of the host. Every object exists already, so fixups run at once.
class SceneReferences : public ReferenceResolver {
public:
    SceneReferences(Scene& scene, AssetLibrary& assets) : m_scene(scene), m_assets(assets) {}
    GameObject* ResolveObject(const std::string& path, std::string& error) override {
        GameObject* o = m_scene.FindObject(path);
        if (!o) error = "no object '" + path + "' in scene '" + m_scene.name() + "'";
        return o;
    }
    const void* ResolveAsset(const std::string& kind, const std::string& name,
                             std::string& error) override {
        return m_assets.Get(kind, name, error);
    }
    // Runs the fixup at once instead of storing it. The result cannot be returned from here, so a
    // failure is kept for Set to read once the field has been converted. The first message wins;
    // later failures do not overwrite it.
    void Defer(std::function<bool(std::string&)> fixup) override {
        std::string err;
        if (!fixup(err) && m_error.empty()) m_error = err;
    }
    const std::string& error() const { return m_error; }

private:
    // Both references are borrowed: the scene and the asset library must outlive the resolver,
    // which Set keeps only for one command.
    Scene& m_scene;
    AssetLibrary& m_assets;
    std::string m_error;
};

// The field, or nullptr for the built-in "enabled" flag every component has.
const FieldInfo* FindField(Component& comp, const std::string& cls, const std::string& field) {
    const ClassInfo* info = comp.classInfo();
    // Registered fields come first, so a class that registers its own "enabled" gets that one and
    // not the built-in flag. A component without class info still has the flag.
    if (const FieldInfo* f = info ? info->FindField(field) : nullptr) return f;
    if (field == "enabled") return nullptr;
    // Throwing here leaves null with a single meaning for Get and Set: use the enabled flag.
    throw ConsoleError(cls + " has no field '" + field + "'");
}

void Get(Console& c, const CommandArgs& a) {
    a.Expect(3, "get PATH COMPONENT FIELD");
    const std::string& path = a.Word(0, "object path");
    const std::string& cls = a.Word(1, "component class");
    const std::string& field = a.Word(2, "field name");
    Component& comp = c.FindComponent(c.FindObject(path), path, cls);
    const FieldInfo* f = FindField(comp, cls, field);
    // A registered field formats itself from the component; the built-in flag has no FieldInfo and
    // is printed by hand.
    const std::string value = f ? f->format(comp) : (comp.enabled() ? "true" : "false");
    c.Print(path + " " + cls + " " + field + " = " + value);
}

// The value goes through three stages, text to JSON, JSON to the field, then deferred references,
// and each reports its failure in a different place. All three end in the same "bad value" error
// with the field's type name.
void Set(Console& c, const CommandArgs& a) {
    // Expect(4) is called only when words are missing, to give the usage error. More than four are
    // fine because the value may contain spaces: "set Sign Label text Back soon" has five words
    // and sets "Back soon".
    if (a.size() < 4) a.Expect(4, "set PATH COMPONENT FIELD VALUE");
    const std::string& path = a.Word(0, "object path");
    const std::string& cls = a.Word(1, "component class");
    const std::string& field = a.Word(2, "field name");
    const std::string text = a.Rest(3, "value");
    Component& comp = c.FindComponent(c.FindObject(path), path, cls);
    const FieldInfo* f = FindField(comp, cls, field);
    if (!f) {
        // The flag is changed through SetEnabled and never reaches the JSON conversion below.
        comp.SetEnabled(Console::ParseBool(text, "value of enabled"));
        return;
    }
    Json json;
    std::string err;
    if (!f->textToJson(text, json, err))
        throw ConsoleError("bad value for " + cls + "." + field + " (" + f->typeName + "): " + err);
    // The context holds a plain pointer to this resolver, so it has to stay alive until fromJson
    // returns and its error has been read.
    SceneReferences refs(c.ActiveScene(), c.host().assets());
    FieldContext ctx;
    ctx.refs = &refs;
    if (!f->fromJson(comp, json, ctx))
        throw ConsoleError("bad value for " + cls + "." + field + " (" + f->typeName +
                           "): " + ctx.error);
    // fromJson may succeed although a reference it deferred did not resolve, so the resolver's
    // error needs its own check.
    if (!refs.error().empty())
        throw ConsoleError("bad value for " + cls + "." + field + " (" + f->typeName +
                           "): " + refs.error());
}

// The argument as a control would pass it, read by the operation's kind.
OperationArg ReadArg(Console& c, const CommandArgs& a, const std::string& opName, ArgKind kind) {
    // Words 0 to 2 are the path, component and operation, so an argument starts at word 3: three
    // words mean none was given, four mean one.
    if (kind == ArgKind::None) {
        if (a.size() > 3) throw ConsoleError(opName + " takes no argument");
        return std::monostate{};
    }
    if (a.size() < 4) throw ConsoleError(opName + " takes an argument (" + ArgKindName(kind) + ")");
    // Text takes the whole rest of the line, so this must come before the limit of four words,
    // which would refuse a string with spaces.
    if (kind == ArgKind::String) return a.Rest(3, "argument");
    if (a.size() > 4) throw ConsoleError(opName + " takes one " + ArgKindName(kind) + " argument");
    const std::string& w = a.Word(3, "argument");
    switch (kind) {
        case ArgKind::Int:
            return Console::ParseInt(w, "argument");
        case ArgKind::Float:
            return Console::ParseFloat(w, "argument");
        case ArgKind::Bool:
            return Console::ParseBool(w, "argument");
        case ArgKind::Object:
            // The word "none" passes a null pointer and is not looked up, so an object with that
            // very path cannot be named here.
            return w == "none" ? static_cast<GameObject*>(nullptr) : &c.FindObject(w);
        default:
            break;
    }
    // Reached by a kind without a case above; the operation then gets the same empty argument as
    // for None.
    return std::monostate{};
}

// The operation is found before its argument is read, because its declared kind decides how the
// words are parsed. An unknown path is therefore reported first, then the component, the operation
// and last the argument.
void Call(Console& c, const CommandArgs& a) {
    if (a.size() < 3) a.Expect(3, "call PATH COMPONENT OPERATION [ARG]");
    const std::string& path = a.Word(0, "object path");
    const std::string& cls = a.Word(1, "component class");
    const std::string& opName = a.Word(2, "operation name");
    GameObject& obj = c.FindObject(path);
    // Scene events may bind GameObject.SetActive; so may a script.
    if (cls == "GameObject") {
        if (opName != "SetActive")
            throw ConsoleError("GameObject has no operation '" + opName + "' (only SetActive)");
        // std::get needs the variant to hold a bool, which ReadArg ensures for this kind by
        // returning ParseBool's result. Changing that case would make this line throw.
        obj.SetActive(std::get<bool>(ReadArg(c, a, opName, ArgKind::Bool)));
        return;
    }
    Component& comp = c.FindComponent(obj, path, cls);
    // A component without class info ends in the same "no operation" error as a misspelt name.
    const OperationInfo* op = comp.classInfo() ? comp.classInfo()->FindOperation(opName) : nullptr;
    if (!op) throw ConsoleError(cls + " has no operation '" + opName + "'");
    const OperationArg arg = ReadArg(c, a, opName, op->arg);
    std::string err;
    // Registry::Call reports failure by its result and fills in the text; this turns it into the
    // exception the other commands use.
    if (!Registry::Call(comp, *op, arg, err)) throw ConsoleError(err);
}

void Active(Console& c, const CommandArgs& a) {
    a.Expect(1, "active PATH");
    const std::string& path = a.Word(0, "object path");
    c.Print(path + " active = " + (c.FindObject(path).activeSelf() ? "true" : "false"));
}

void Show(Console& c, const CommandArgs& a) {
    a.Expect(1, "show PATH");
    c.FindObject(a.Word(0, "object path")).SetActive(true);
}

void Hide(Console& c, const CommandArgs& a) {
    a.Expect(1, "hide PATH");
    c.FindObject(a.Word(0, "object path")).SetActive(false);
}

// Reads three words in a row, left to right, with one name for all of them in errors. Move and
// Turn start at 1, just past the path: in "move Door 1 0 2.5" the words 1 to 3 give (1, 0, 2.5).
Vec3 ReadVec3(const CommandArgs& a, size_t from, const char* what) {
    return {Console::ParseFloat(a.Word(from, what), what),
            Console::ParseFloat(a.Word(from + 1, what), what),
            Console::ParseFloat(a.Word(from + 2, what), what)};
}

void Pos(Console& c, const CommandArgs& a) {
    a.Expect(1, "pos PATH");
    const std::string& path = a.Word(0, "object path");
    c.Print(path + " pos = " + math::FormatVec3(c.FindObject(path).transform().position()));
}

void Move(Console& c, const CommandArgs& a) {
    a.Expect(4, "move PATH X Y Z");
    GameObject& o = c.FindObject(a.Word(0, "object path"));
    // All three numbers are parsed before the position is set, so a bad Z does not leave the
    // object moved along X and Y. Turn keeps the same order.
    o.transform().SetPosition(ReadVec3(a, 1, "coordinate"));
}

void Turn(Console& c, const CommandArgs& a) {
    a.Expect(4, "turn PATH X Y Z");
    GameObject& o = c.FindObject(a.Word(0, "object path"));
    o.transform().SetEulerAngles(ReadVec3(a, 1, "angle"));
}

}  // namespace

// Handlers are matched to names only here. The usage text shows [ARG] in brackets because Call
// decides from the operation whether one is needed.
void AddObjectCommands(Console& console) {
    console.AddCommand("get", "PATH COMPONENT FIELD", Get);
    console.AddCommand("set", "PATH COMPONENT FIELD VALUE", Set);
    console.AddCommand("call", "PATH COMPONENT OPERATION [ARG]", Call);
    console.AddCommand("active", "PATH", Active);
    console.AddCommand("show", "PATH", Show);
    console.AddCommand("hide", "PATH", Hide);
    console.AddCommand("pos", "PATH", Pos);
    console.AddCommand("move", "PATH X Y Z", Move);
    console.AddCommand("turn", "PATH X Y Z", Turn);
}

}  // namespace lb::app
