/*
 * Turns the JSON text of a level into LevelData or FixedLevelData, or into a list of problems that
 * say which field of which file is wrong. A set loader goes through its files with LoadLevelFile,
 * which tests the file on disk and hands its text to ParseLevel. There a Fields object wraps each
 * JSON object, and the Read functions pull values through it into the data. The nested Fields
 * append to one shared problem list, so a single load can report many faults. The Check functions,
 * which compare parts of a level with each other, run after reading and only when it left that
 * list empty. A result carries level data only if no problem was recorded.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "scenes/LevelData.h"

namespace scenes::level {

namespace {

using Json = nlohmann::json;

// A level file is a few hundred kilobytes at most; a larger one is not a level.
constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;
// Text() compares this with the size in bytes. A message of 240 four-byte characters takes 960
// bytes, so it passes this bound and is judged by kMaxMessage alone.
constexpr std::size_t kMaxText = 2000;
// An objective message sits in a small band at the top of the screen: the level check measures
// whether it fits there; this bounds what a file may hold at all.
constexpr std::size_t kMaxMessage = 240;
// Coordinates a level may use: far beyond any level, short of where floats lose the centimetres.
constexpr float kMaxCoordinate = 10000;
// The upper bound for each axis when Vec() reads a size; positions and rotations use
// kMaxCoordinate instead.
constexpr float kMaxSize = 5000;
// ReadPlace() accepts this format number and no other, for both kinds of level.
constexpr int kFormat = 1;

// Ties the spelling used in a level file to the renderer's value. ReadLook() lists the known names
// by hand in its error text, so a new entry in kSurfaces needs that text changed as well.
struct Surfaces {
    const char* name;
    engine::Renderer::Surface surface;
};
constexpr Surfaces kSurfaces[] = {
    {"plain", engine::Renderer::Surface::Plain}, {"ground", engine::Renderer::Surface::Ground},
    {"grass", engine::Renderer::Surface::Grass}, {"gravel", engine::Renderer::Surface::Gravel},
    {"wall", engine::Renderer::Surface::Wall},   {"wood", engine::Renderer::Surface::Wood},
    {"bark", engine::Renderer::Surface::Bark},   {"stone", engine::Renderer::Surface::Stone},
    {"metal", engine::Renderer::Surface::Metal},
};

// The same pairing for block shapes. The names are repeated by hand in the error text of
// ReadBlock(), which has to follow any change to kShapes.
struct Shapes {
    const char* name;
    engine::Renderer::Shape shape;
};
constexpr Shapes kShapes[] = {{"box", engine::Renderer::Shape::Box},
                              {"sphere", engine::Renderer::Shape::Sphere},
                              {"capsule", engine::Renderer::Shape::Capsule}};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Characters, not bytes: a UTF-8 sequence (an ellipsis, a curly quote) counts once.
std::size_t Characters(const std::string& s) {
    // Continuation bytes of UTF-8 have the top bits 10, so masking with 0xC0 gives 0x80 for them
    // and they are left out. An ellipsis is the bytes E2 80 A6: E2 counts, the other two do not,
    // which makes one character.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Reads the fields of one JSON object, recording a problem for every field that is missing, of
// the wrong type, out of range or unknown. Reading a field marks it known; Done() reports the rest.
class Fields {
public:
    // Keeps references to the JSON object and the problem list, so both must outlive this reader.
    // A value that is not an object is reported here once; after that ok() is false and the read
    // methods find nothing.
    Fields(const Json& object, std::string path, std::vector<Problem>& problems)
        : object_(object), path_(std::move(path)), problems_(problems) {
        if (!object_.is_object()) Fail(path_, "must be an object");
    }
    bool ok() const { return object_.is_object(); }
    const std::string& path() const { return path_; }
    // The root reader has an empty path, so its fields appear as "title"; a nested one gives
    // "spawn.position".
    std::string At(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

    void Fail(const std::string& where, const std::string& what) { problems_.push_back({where, what}); }

    // The field's JSON, or null when absent (a problem when required).
    const Json* Get(const std::string& key, bool required) {
        // Marked before the lookup and before any type test, so a field that is present with a
        // wrong value gets its own problem and is not reported again by Done() as unknown.
        known_.insert(key);
        // Without this a value that is not an object would add an "is missing" problem for each
        // required field on top of the one from the constructor.
        if (!ok()) return nullptr;
        auto it = object_.find(key);
        // A field written as null counts as present: it is found here and then fails the caller's
        // type test.
        if (it == object_.end()) {
            if (required) Fail(At(key), "is missing");
            return nullptr;
        }
        // Points into the parsed JSON, so it stays valid as long as that document is neither
        // changed nor destroyed.
        return &*it;
    }

    // Writes `out` only on success, so a default set by the caller survives a field that is left
    // out. The result is true only when a value was stored; an absent optional field gives false
    // without a problem. For a range of -360 to 360, 360 passes and 360.5 is refused.
    bool Number(const std::string& key, float& out, float lo, float hi, bool required = false) {
        const Json* j = Get(key, required);
        if (j == nullptr) return false;
        if (!j->is_number()) return Wrong(key, "a number");
        const double v = j->get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream range;
            range << "must be a number from " << lo << " to " << hi;
            Fail(At(key), range.str());
            return false;
        }
        out = static_cast<float>(v);
        return true;
    }
    // Reads into a local first, so `out` stays unset when the field is absent or wrong and "not
    // given" can be told from a given 0.
    bool Optional(const std::string& key, std::optional<float>& out, float lo, float hi) {
        float v = 0;
        if (!Number(key, v, lo, hi)) return false;
        out = v;
        return true;
    }
    // A number written with a fraction part, such as 3.0, is stored by the JSON library as
    // floating point and is refused here even though its value is whole.
    bool Int(const std::string& key, int& out, int lo, int hi, bool required = false) {
        const Json* j = Get(key, required);
        if (j == nullptr) return false;
        if (!j->is_number_integer()) return Wrong(key, "a whole number");
        // The range is tested in the wide type before narrowing. 4294967297 is refused as too
        // large; cast to a 32-bit int first, it would turn into 1 and pass.
        const auto v = j->get<long long>();
        if (v < lo || v > hi) {
            Fail(At(key), "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    // Takes the JSON literals true and false; 0, 1 or "true" in quotes is a problem.
    bool Bool(const std::string& key, bool& out) {
        const Json* j = Get(key, false);
        if (j == nullptr) return false;
        if (!j->is_boolean()) return Wrong(key, "true or false");
        out = j->get<bool>();
        return true;
    }
    // An empty text is a problem even for an optional field unless `allowEmpty` is set. That lets
    // the later checks treat an empty `next`, `enemies` or `hint` as one that was left out.
    bool Text(const std::string& key, std::string& out, bool required = false, bool allowEmpty = false) {
        const Json* j = Get(key, required);
        if (j == nullptr) return false;
        if (!j->is_string()) return Wrong(key, "a text");
        std::string v = j->get<std::string>();
        if (v.empty() && !allowEmpty) {
            Fail(At(key), "must not be empty");
            return false;
        }
        if (v.size() > kMaxText) {
            Fail(At(key), "is longer than " + std::to_string(kMaxText) + " characters");
            return false;
        }
        out = std::move(v);
        return true;
    }
    // An objective message: a text, empty allowed (it clears the message).
    bool Message(const std::string& key, std::optional<std::string>& out) {
        // Text() applies its byte limit first, then the characters are counted. `out` keeps two
        // cases apart: it stays unset when the field is absent and holds an empty text when the
        // file says "".
        std::string v;
        if (!Text(key, v, false, true)) return false;
        if (const std::size_t n = Characters(v); n > kMaxMessage) {
            Fail(At(key),
                 "is " + std::to_string(n) + " characters long; a message is at most " + std::to_string(kMaxMessage));
            return false;
        }
        out = std::move(v);
        return true;
    }
    // Three finite numbers; `positive` sizes must be above 0 on every axis.
    bool Vec(const std::string& key, engine::Vec3& out, bool required = false, bool positive = false) {
        const Json* j = Get(key, required);
        if (j == nullptr) return false;
        if (!j->is_array() || j->size() != 3) return Wrong(key, "a list of three numbers");
        // Collected here first so that `out` is not left half written when a later axis is wrong.
        float v[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const Json& e = (*j)[i];
            // An entry that is not a number becomes NAN, which the finite test below refuses, so
            // wrong type and wrong range share one message.
            const double d = e.is_number() ? e.get<double>() : NAN;
            const float limit = positive ? kMaxSize : kMaxCoordinate;
            if (!std::isfinite(d) || std::abs(d) > limit || (positive && d <= 0)) {
                // Names the axis and stops at the first bad one: a spawn position of [1, "a", 2]
                // is reported at "spawn.position[1]".
                Fail(At(key) + "[" + std::to_string(i) + "]",
                     positive ? "must be a size above 0 and at most " + std::to_string(static_cast<int>(kMaxSize))
                              : "must be a number within ±" + std::to_string(static_cast<int>(kMaxCoordinate)));
                return false;
            }
            v[i] = static_cast<float>(d);
        }
        out = {v[0], v[1], v[2]};
        return true;
    }
    // Three or four numbers from 0 to 1 (red, green, blue, and alpha, 1 when left out).
    bool Colour(const std::string& key, engine::Color& out) {
        const Json* j = Get(key, false);
        if (j == nullptr) return false;
        if (!j->is_array() || (j->size() != 3 && j->size() != 4)) return Wrong(key, "a list of three or four numbers");
        // Alpha starts at 1, and a list of three numbers leaves it there.
        float v[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j->size(); ++i) {
            const Json& e = (*j)[i];
            const double d = e.is_number() ? e.get<double>() : NAN;
            // Written as a negated "in range" test on purpose of NAN: comparisons with NAN are
            // false, so an entry that is not a number fails here. Turned round into d < 0 || d >
            // 1, the test would let it through.
            if (!(d >= 0 && d <= 1)) {
                Fail(At(key) + "[" + std::to_string(i) + "]", "must be a number from 0 to 1");
                return false;
            }
            v[i] = static_cast<float>(d);
        }
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    // A list of objects, each read by `item` with its own Fields.
    void List(const std::string& key, bool required, const std::function<void(Fields&)>& item) {
        const Json* j = Get(key, required);
        if (j == nullptr) return;
        if (!j->is_array()) {
            Wrong(key, "a list");
            return;
        }
        // An empty list is a problem only where the list is required; an optional one may be
        // written as [].
        if (required && j->empty()) Fail(At(key), "must not be empty");
        for (std::size_t i = 0; i < j->size(); ++i) {
            Fields each((*j)[i], At(key) + "[" + std::to_string(i) + "]", problems_);
            // The constructor has already reported an entry that is not an object. Skipping it
            // shifts the later entries in the data against those in the file, which is harmless
            // because the checks that name entries by index run only when there are no problems.
            if (!each.ok()) continue;
            item(each);
            // Has to come after `item`, since a field not yet asked for would be reported as
            // unknown. `item` runs to its end even when some fields are wrong, so callers may
            // store a partly filled entry; ParseLevel() drops the data in that case.
            each.Done();
        }
    }
    // One object field read by `read`.
    bool Object(const std::string& key, bool required, const std::function<void(Fields&)>& read) {
        const Json* j = Get(key, required);
        if (j == nullptr) return false;
        // The inner reader has its own set of known fields, so a name that belongs to the parent
        // is still unknown inside this object. A true result means that an object was there and
        // was read, not that its fields were good.
        Fields inner(*j, At(key), problems_);
        if (!inner.ok()) return false;
        read(inner);
        inner.Done();
        return true;
    }

    // Every field not read is a problem: a misspelt field is a setting the designer thinks is in
    // the game and is not.
    void Done() {
        // The loop below uses key(), which the JSON library allows for objects but not for the
        // iterators of other values.
        if (!ok()) return;
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!known_.count(it.key())) Fail(At(it.key()), "is not a field of this object");
    }

private:
    // Returns false so that a reader can record the problem and leave in one statement.
    bool Wrong(const std::string& key, const char* what) {
        Fail(At(key), std::string("must be ") + what);
        return false;
    }

    const Json& object_;
    std::string path_;
    std::vector<Problem>& problems_;
    // Names asked for through Get(), whether or not the object has them; Done() compares the
    // object's keys with this set.
    std::set<std::string> known_;
};

// Whatever the file leaves out, from one field to the whole object, keeps the value already in
// `look`.
void ReadLook(Fields& f, const std::string& key, Look& look) {
    f.Object(key, false, [&](Fields& l) {
        std::string surface;
        if (l.Text("surface", surface)) {
            bool found = false;
            for (const auto& s : kSurfaces)
                if (surface == s.name) {
                    look.surface = s.surface;
                    found = true;
                }
            // Reported through `l`, not `f`, so that the path includes the look object, as in
            // "geometry[3].look.surface".
            if (!found)
                l.Fail(l.At("surface"), "unknown surface " + Quoted(surface) +
                                            " (known: plain, ground, grass, gravel, wall, wood, bark, stone, metal)");
        }
        l.Colour("color", look.color);
        l.Number("emission", look.emission, 0, 1);
    });
}

// Center and size are required; the other fields fall back on the defaults of Block.
void ReadBlock(Fields& f, Block& b) {
    f.Text("name", b.name);
    std::string shape;
    if (f.Text("shape", shape)) {
        bool found = false;
        for (const auto& s : kShapes)
            if (shape == s.name) {
                b.shape = s.shape;
                found = true;
            }
        if (!found) f.Fail(f.At("shape"), "unknown shape " + Quoted(shape) + " (known: box, sphere, capsule)");
    }
    f.Vec("center", b.center, true);
    f.Vec("size", b.size, true, true);
    f.Vec("rotation", b.rotation);
    float yaw = 0;
    // Added to the rotation, so it must follow the read of "rotation", which replaces all three
    // axes. A rotation of [0, 30, 0] with a yaw of 45 gives y = 75; read the other way round, the
    // yaw would be lost.
    if (f.Number("yaw", yaw, -360, 360)) b.rotation.y += yaw;
    ReadLook(f, "look", b.look);
    f.Bool("solid", b.solid);
}

void ReadBlocks(Fields& f, const std::string& key, bool required, std::vector<Block>& out) {
    f.List(key, required, [&](Fields& item) {
        Block b;
        ReadBlock(item, b);
        out.push_back(std::move(b));
    });
}

// An enemy's body and gait, which the front end draws it by.
void ReadCreatureKind(Fields& f, std::string& kind) {
    // Text() returns false for a kind that is absent, so the default stays and is not compared.
    // Both enemies and monsters are read through here and so accept the same kinds.
    if (f.Text("kind", kind) && kind != "ghoul" && kind != "brute" && kind != "keeper")
        f.Fail(f.At("kind"), "must be \"ghoul\", \"brute\" or \"keeper\"");
}

void ReadEnemy(Fields& f, Enemy& e) {
    f.Text("name", e.name, true);
    ReadCreatureKind(f, e.kind);
    f.Vec("position", e.position, true);
    f.Number("yaw", e.yaw, -360, 360);
    f.Number("health", e.health, 1, 100000);
    f.Int("damage", e.damage, 0, 1000);
    f.Number("height", e.height, 0.5f, 6);
    f.Number("radius", e.radius, 0.1f, 2);
    // From here on a field left out stays unset instead of getting a number, so whoever uses the
    // enemy can tell that the file gave no value.
    f.Optional("walkSpeed", e.walkSpeed, 0, 20);
    f.Optional("runSpeed", e.runSpeed, 0, 20);
    f.Optional("sightRange", e.sightRange, 0, 500);
    f.Optional("hearingRange", e.hearingRange, 0, 500);
    f.Optional("attackRange", e.attackRange, 0.1f, 20);
    f.Optional("attackCooldown", e.attackCooldown, 0, 60);
}

// The parts of a moment share one reader, so every moment a level file has takes the same ones.
void ReadHappening(Fields& f, Happening& h) { f.Message("message", h.message); }

// The geometry of a cutscene is optional, unlike that of the level itself. The car is required,
// and so is a path with at least one leg, because a required list may not be empty.
void ReadCutscene(Fields& f, Cutscene& c) {
    ReadBlocks(f, "geometry", false, c.geometry);
    f.Object("car", true, [&](Fields& car) {
        car.Vec("start", c.carStart, true);
        car.Number("yaw", c.carYaw, -360, 360);
        car.List("path", true, [&](Fields& leg) {
            CarLeg l;
            leg.Vec("to", l.to, true);
            leg.Number("seconds", l.seconds, 0.1f, 120, true);
            c.path.push_back(l);
        });
    });
    f.List("markers", false, [&](Fields& m) {
        Marker marker;
        if (m.Text("kind", marker.kind, true) && marker.kind != "ForGhost" && marker.kind != "ForGirl")
            m.Fail(m.At("kind"), "must be \"ForGhost\" or \"ForGirl\"");
        m.Vec("position", marker.position, true);
        m.Vec("size", marker.size, false, true);
        c.markers.push_back(std::move(marker));
    });
}

// What both kinds of level share: the format, the title and notes, the spawn point, the player's
// load (health only where the level has a health bar), the sound, the air and the geometry.
void ReadPlace(Fields& f, LevelData& d, bool withHealth) {
    int format = 0;
    // The accepted range is far wider than the one valid format so that a file of format 2 gets
    // the message that names both formats. A format that is missing or not a whole number has its
    // own problem from Int() and is not compared. Reading goes on after a mismatch.
    if (f.Int("format", format, 0, 1000000, true) && format != kFormat)
        f.Fail(f.At("format"), "is " + std::to_string(format) + "; this game reads format " + std::to_string(kFormat));
    f.Text("title", d.title, true);
    // Uses Get() directly because two JSON types are allowed; that also marks the field as known
    // for Done(). An empty list passes the test on its entries and adds no notes.
    if (const Json* notes = f.Get("notes", false)) {
        // Free text for whoever edits the level next: one text or a list of them.
        if (notes->is_string()) {
            d.notes.push_back(notes->get<std::string>());
        } else if (notes->is_array() &&
                   std::all_of(notes->begin(), notes->end(), [](const Json& n) { return n.is_string(); })) {
            for (const Json& n : *notes) d.notes.push_back(n.get<std::string>());
        } else {
            f.Fail(f.At("notes"), "must be a text or a list of texts");
        }
    }
    f.Object("spawn", true, [&](Fields& s) {
        s.Vec("position", d.spawn, true);
        s.Number("yaw", d.spawnYaw, -360, 360);
    });
    f.Object("player", false, [&](Fields& p) {
        // When the level has no health bar the field is not asked for, so Done() reports a
        // "health" in the file as unknown instead of dropping it silently.
        if (withHealth) p.Number("health", d.health, 1, 100000);
        p.Int("ammo", d.ammo, 0, 100000);
    });
    f.Text("ambientSound", d.ambientSound);
    f.Object("air", false, [&](Fields& a) {
        a.Colour("ambient", d.air.ambient);
        a.Colour("fogColor", d.air.fogColor);
        a.Number("fogDensity", d.air.fogDensity, 0, 1);
        a.Vec("moonDirection", d.air.moonDirection);
        a.Colour("moonColor", d.air.moonColor);
    });
    f.List("lamps", false, [&](Fields& l) {
        Lamp lamp;
        l.Text("name", lamp.name);
        l.Vec("position", lamp.position, true);
        l.Colour("color", lamp.color);
        l.Number("range", lamp.range, 0.1f, 200);
        l.Number("intensity", lamp.intensity, 0, 100);
        l.Number("flicker", lamp.flicker, 0, 1);
        d.lamps.push_back(std::move(lamp));
    });
    ReadBlocks(f, "geometry", true, d.geometry);
}

// Filled through a local, so `out` is set only if the file holds a cutscene object. Whether a
// level may or must have one is decided by the set loaders, which know its number.
void ReadOptionalCutscene(Fields& f, std::optional<Cutscene>& out) {
    f.Object("cutscene", false, [&](Fields& c) {
        Cutscene cutscene;
        ReadCutscene(c, cutscene);
        out = std::move(cutscene);
    });
}

void ReadLevel(Fields& f, LevelData& d) {
    ReadPlace(f, d, true);
    // The first entry matters: CheckLinks() and Chain() both start from it. Beyond that the order
    // comes from the `next` names, not from the list.
    f.List("checkpoints", true, [&](Fields& c) {
        Checkpoint cp;
        c.Text("name", cp.name, true);
        c.Vec("position", cp.position, true);
        c.Vec("size", cp.size, false, true);
        c.Bool("final", cp.final);
        c.Text("next", cp.next);
        c.Text("enemies", cp.enemies);
        c.Text("hint", cp.hint);
        c.Message("message", cp.message);
        d.checkpoints.push_back(std::move(cp));
    });
    f.List("hints", false, [&](Fields& h) {
        Hint hint;
        h.Text("name", hint.name, true);
        h.Text("title", hint.title);
        h.Text("text", hint.text, true);
        d.hints.push_back(std::move(hint));
    });
    f.List("enemyGroups", false, [&](Fields& g) {
        EnemyGroup group;
        g.Text("name", group.name, true);
        g.List("enemies", true, [&](Fields& e) {
            Enemy enemy;
            ReadEnemy(e, enemy);
            group.enemies.push_back(std::move(enemy));
        });
        // `cleared` is assigned only when the object is present, so a group without one keeps its
        // default.
        g.Object("cleared", false, [&](Fields& c) {
            Happening cleared;
            ReadHappening(c, cleared);
            group.cleared = std::move(cleared);
        });
        d.enemyGroups.push_back(std::move(group));
    });
    f.List("figures", false, [&](Fields& g) {
        Figure fig;
        g.Text("name", fig.name, true);
        if (g.Text("kind", fig.kind, true) && fig.kind != "girl" && fig.kind != "ghost")
            g.Fail(g.At("kind"), "must be \"girl\" or \"ghost\"");
        g.Vec("position", fig.position, true);
        g.Number("yaw", fig.yaw, -360, 360);
        g.Bool("shown", fig.shown);
        g.Object("trace", true, [&](Fields& t) {
            t.Vec("position", fig.tracePosition, true);
            t.Vec("size", fig.traceSize, false, true);
            ReadLook(t, "look", fig.traceLook);
        });
        d.figures.push_back(std::move(fig));
    });
    f.Object("girl", false, [&](Fields& g) {
        GirlRun run;
        g.Vec("from", run.from, true);
        g.Vec("to", run.to, true);
        g.Number("seconds", run.seconds, 0.1f, 120, true);
        g.Vec("girlStart", run.startPosition, true);
        g.Vec("girlStartSize", run.startSize, false, true);
        // Names one of the figures; CheckLinks() looks it up and wants it hidden at the start.
        g.Text("shows", run.shows, true);
        d.girl = run;
    });
    f.List("creepySounds", false, [&](Fields& c) {
        CreepySound s;
        c.Text("name", s.name, true);
        c.Vec("position", s.position, true);
        c.Vec("size", s.size, false, true);
        c.Text("clip", s.clip, true);
        d.creepySounds.push_back(std::move(s));
    });
    f.List("batteries", false, [&](Fields& b) {
        Battery battery;
        b.Text("name", battery.name);
        b.Vec("position", battery.position, true);
        d.batteries.push_back(std::move(battery));
    });
    ReadOptionalCutscene(f, d.cutscene);
}

// The references between the parts of a level: names that must be there, a chain that reaches
// the final checkpoint, one name for one thing.
void CheckLinks(const LevelData& d, std::vector<Problem>& problems) {
    // Relies on data that was read without problems: the indices in these messages then match
    // those in the file, and the problem list starts empty, which the walk below tests for.
    auto fail = [&](const std::string& where, const std::string& what) { problems.push_back({where, what}); };
    std::map<std::string, std::string> names;  // name -> where it was first given
    auto claim = [&](const std::string& name, const std::string& where) {
        // Lamps, batteries and blocks may go without a name, and any number of nameless ones can
        // stand side by side.
        if (name.empty()) return;
        // emplace() keeps the first entry, so the message points to the place that took the name
        // first. The order of the loops below decides which place that is.
        auto [it, fresh] = names.emplace(name, where);
        if (!fresh) fail(where + ".name", "the name " + Quoted(name) + " is already used at " + it->second);
    };
    for (std::size_t i = 0; i < d.checkpoints.size(); ++i)
        claim(d.checkpoints[i].name, "checkpoints[" + std::to_string(i) + "]");
    for (std::size_t i = 0; i < d.hints.size(); ++i) claim(d.hints[i].name, "hints[" + std::to_string(i) + "]");
    for (std::size_t i = 0; i < d.enemyGroups.size(); ++i) {
        const std::string at = "enemyGroups[" + std::to_string(i) + "]";
        claim(d.enemyGroups[i].name, at);
        // Enemies share one set of names with everything else, so the same name in two groups, or
        // on an enemy and a block, is a problem.
        for (std::size_t j = 0; j < d.enemyGroups[i].enemies.size(); ++j)
            claim(d.enemyGroups[i].enemies[j].name, at + ".enemies[" + std::to_string(j) + "]");
    }
    for (std::size_t i = 0; i < d.figures.size(); ++i) claim(d.figures[i].name, "figures[" + std::to_string(i) + "]");
    for (std::size_t i = 0; i < d.creepySounds.size(); ++i)
        claim(d.creepySounds[i].name, "creepySounds[" + std::to_string(i) + "]");
    for (std::size_t i = 0; i < d.lamps.size(); ++i) claim(d.lamps[i].name, "lamps[" + std::to_string(i) + "]");
    for (std::size_t i = 0; i < d.batteries.size(); ++i)
        claim(d.batteries[i].name, "batteries[" + std::to_string(i) + "]");
    for (std::size_t i = 0; i < d.geometry.size(); ++i)
        claim(d.geometry[i].name, "geometry[" + std::to_string(i) + "]");

    std::map<std::string, std::size_t> checkpointAt;
    for (std::size_t i = 0; i < d.checkpoints.size(); ++i) checkpointAt.emplace(d.checkpoints[i].name, i);
    int finals = 0;
    // Maps a checkpoint to the one that names it as `next`, which shows up a second checkpoint
    // leading to the same place.
    std::map<std::string, std::string> broughtUpBy;
    for (std::size_t i = 0; i < d.checkpoints.size(); ++i) {
        const Checkpoint& c = d.checkpoints[i];
        const std::string at = "checkpoints[" + std::to_string(i) + "]";
        // The final checkpoint has no links to follow, so the tests below are skipped for it.
        if (c.final) {
            ++finals;
            // Its message is the closing one, shown while the level fades out.
            if (!c.next.empty() || !c.enemies.empty() || !c.hint.empty())
                fail(at,
                     "the final checkpoint completes the level and brings nothing up; move next, enemies and hint "
                     "to the checkpoint before it");
            continue;
        }
        // The order of these tests counts, because the last one also records the link: a name that
        // is missing, unknown or the checkpoint's own is not entered. With A and C both leading to
        // B, A is recorded first and C gets the problem "already brought up by A".
        if (c.next.empty()) {
            fail(at + ".next", "is missing: every checkpoint but the final one brings up the next");
        } else if (!checkpointAt.count(c.next)) {
            fail(at + ".next", "no checkpoint is named " + Quoted(c.next));
        } else if (c.next == c.name) {
            fail(at + ".next", "a checkpoint cannot bring itself up");
        } else if (auto [it, fresh] = broughtUpBy.emplace(c.next, c.name); !fresh) {
            fail(at + ".next", Quoted(c.next) + " is already brought up by " + Quoted(it->second));
        }
        if (!c.enemies.empty() && d.FindGroup(c.enemies) == nullptr)
            fail(at + ".enemies", "no enemy group is named " + Quoted(c.enemies));
        if (!c.hint.empty() && d.FindHint(c.hint) == nullptr) fail(at + ".hint", "no hint is named " + Quoted(c.hint));
    }
    if (!d.checkpoints.empty() && finals != 1)
        fail("checkpoints", "there must be exactly one checkpoint with \"final\": true, not " + std::to_string(finals));
    if (!d.checkpoints.empty() && d.checkpoints.front().final && d.checkpoints.size() > 1)
        fail("checkpoints[0]", "the first checkpoint is up from the start; it cannot be the final one of several");
    // The walk: from the first checkpoint along `next` it must visit every checkpoint once and end
    // on the final one; a checkpoint off the chain would never come up.
    if (problems.empty() && !d.checkpoints.empty()) {
        std::set<std::string> seen;
        // An empty problem list means that every `next` names an existing checkpoint, so the
        // lookup by [] finds an entry and does not insert index 0. The walk stops at the final
        // checkpoint or on a name seen before. As no checkpoint has two leading to it, a circle
        // can only close at the first: A to B to A stops at A.
        const Checkpoint* c = &d.checkpoints.front();
        while (c && !c->final && seen.insert(c->name).second) c = &d.checkpoints[checkpointAt[c->next]];
        if (c && !c->final)
            fail("checkpoints",
                 "the chain from " + Quoted(d.checkpoints.front().name) + " runs in a circle at " + Quoted(c->name));
        // Runs only if the walk reached the end, so a circle is not reported again once for each
        // checkpoint it cuts off. With A leading to the final F while D and E lead to each other,
        // D and E are reported. The final one is not in `seen` and is excluded by its flag.
        for (std::size_t i = 0; i < d.checkpoints.size(); ++i)
            if (!d.checkpoints[i].final && !seen.count(d.checkpoints[i].name) && c && c->final)
                fail("checkpoints[" + std::to_string(i) + "]", "no checkpoint of the chain brings it up");
    }
    // Group names that some checkpoint brings up. Two checkpoints may name the same group; a group
    // that none names is a problem, as its enemies would stay out of the level.
    std::set<std::string> released;
    for (const Checkpoint& c : d.checkpoints)
        if (!c.enemies.empty()) released.insert(c.enemies);
    for (std::size_t i = 0; i < d.enemyGroups.size(); ++i)
        if (!released.count(d.enemyGroups[i].name))
            fail("enemyGroups[" + std::to_string(i) + "]", "no checkpoint releases " + Quoted(d.enemyGroups[i].name));
    // The figure named here has to exist and start hidden, since bringing up one that is already
    // there would change nothing.
    if (d.girl) {
        const Figure* shown = nullptr;
        for (const Figure& f : d.figures)
            if (f.name == d.girl->shows) shown = &f;
        if (shown == nullptr)
            fail("girl.shows", "no figure is named " + Quoted(d.girl->shows));
        else if (shown->shown)
            fail("girl.shows",
                 Quoted(shown->name) + " is shown from the start; give it \"shown\": false to bring it up later");
    }
}

// ---- The fixed kind ----

constexpr const char* kFixedKind = "fixed";
// What the fixed levels must hold at the least: a walk of checkpoints, something to teach.
constexpr std::size_t kFewestFixedCheckpoints = 5;
constexpr std::size_t kFewestTutorialPages = 3;
// Clip lengths a monster may have, in seconds.
constexpr float kShortestClip = 0.05f;
constexpr float kLongestClip = 10;

// The counterpart of ReadLevel(): the shared part goes into d.place, without a health field, and
// the lists of this kind follow.
void ReadFixedLevel(Fields& f, FixedLevelData& d) {
    ReadPlace(f, d.place, false);
    // These checkpoints have no `next`; their order in the file is kept, and CheckFixedLevel()
    // treats the last one as the end of the level.
    f.List("checkpoints", true, [&](Fields& c) {
        FixedCheckpoint cp;
        c.Text("name", cp.name, true);
        c.Vec("position", cp.position, true);
        c.Vec("size", cp.size, false, true);
        c.Bool("startsAttackTimer", cp.startsAttackTimer);
        d.checkpoints.push_back(std::move(cp));
    });
    f.List("monsters", true, [&](Fields& m) {
        Monster monster;
        m.Text("name", monster.name, true);
        ReadCreatureKind(m, monster.kind);
        m.Vec("position", monster.position, true);
        m.Number("yaw", monster.yaw, -360, 360);
        m.Number("health", monster.health, 1, 100000);
        m.Number("attackSeconds", monster.attackSeconds, kShortestClip, kLongestClip);
        m.Number("hitSeconds", monster.hitSeconds, kShortestClip, kLongestClip);
        m.Number("deathSeconds", monster.deathSeconds, kShortestClip, kLongestClip);
        d.monsters.push_back(std::move(monster));
    });
    // Required as a whole; inside it position and target are required too, while yaw and detection
    // may be left out.
    f.Object("girlGhost", true, [&](Fields& g) {
        g.Vec("position", d.girlGhost.position, true);
        g.Number("yaw", d.girlGhost.yaw, -360, 360);
        g.Number("detection", d.girlGhost.detection, 0.5f, 100);
        g.Vec("target", d.girlGhost.target, true);
    });
    f.List("flyingScares", false, [&](Fields& sc) {
        FlyingScare scare;
        sc.Text("name", scare.name, true);
        sc.Vec("position", scare.position, true);
        sc.Number("yaw", scare.yaw, -360, 360);
        sc.Vec("size", scare.size, false, true);
        d.flyingScares.push_back(std::move(scare));
    });
    f.Vec("deathCamera", d.deathCamera);
    f.List("tutorial", true, [&](Fields& t) {
        TutorialPage page;
        t.Text("title", page.title, true);
        t.Text("text", page.text, true);
        d.tutorial.push_back(std::move(page));
    });
    ReadOptionalCutscene(f, d.cutscene);
    f.Object("reunion", false, [&](Fields& r) {
        Reunion reunion;
        r.Vec("wife", reunion.wife, true);
        r.Vec("girl", reunion.girl, true);
        d.reunion = reunion;
    });
}

// One name for one thing across the level: the scene finds its objects by name.
class NameBook {
public:
    // Keeps a reference to the list, which must outlive the book. Use one book for a whole level:
    // names are compared across calls to Claim(), and the list claimed first is the one cited when
    // a later one repeats a name.
    explicit NameBook(std::vector<Problem>& problems) : problems_(problems) {}
    template <class Items, class NameOf>
    void Claim(const Items& items, const std::string& list, NameOf nameOf) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string& name = nameOf(items[i]);
            const std::string where = list + "[" + std::to_string(i) + "]";
            // Nameless items are passed over and do not clash with each other.
            if (name.empty()) continue;
            if (auto [it, fresh] = given_.emplace(name, where); !fresh)
                problems_.push_back(
                    {where + ".name", "the name " + Quoted(name) + " is already used at " + it->second});
        }
    }

private:
    std::vector<Problem>& problems_;
    std::map<std::string, std::string> given_;
};

// Expects data that was read without problems, so that indices match the file. There is no chain
// to follow here; it tests names, the least counts and the attack timer.
void CheckFixedLevel(const FixedLevelData& d, std::vector<Problem>& problems) {
    NameBook names(problems);
    // The return type is spelled out in these functions because a lambda would otherwise return a
    // copy of each name.
    names.Claim(d.checkpoints, "checkpoints", [](const FixedCheckpoint& c) -> const std::string& { return c.name; });
    names.Claim(d.monsters, "monsters", [](const Monster& m) -> const std::string& { return m.name; });
    names.Claim(d.flyingScares, "flyingScares", [](const FlyingScare& s) -> const std::string& { return s.name; });
    names.Claim(d.place.lamps, "lamps", [](const Lamp& l) -> const std::string& { return l.name; });
    names.Claim(d.place.geometry, "geometry", [](const Block& b) -> const std::string& { return b.name; });
    if (d.checkpoints.size() < kFewestFixedCheckpoints)
        problems.push_back({"checkpoints", "a fixed level walks at least " + std::to_string(kFewestFixedCheckpoints) +
                                               " checkpoints, not " + std::to_string(d.checkpoints.size())});
    int timers = 0;
    for (std::size_t i = 0; i < d.checkpoints.size(); ++i) {
        if (!d.checkpoints[i].startsAttackTimer) continue;
        ++timers;
        // With five checkpoints this is index 4. The timer there is still counted, so the test for
        // more than one timer sees it as well.
        if (i + 1 == d.checkpoints.size())
            problems.push_back({"checkpoints[" + std::to_string(i) + "].startsAttackTimer",
                                "the last checkpoint completes the level; start the timer earlier"});
    }
    // No timer at all is accepted; the limit is one.
    if (timers > 1)
        problems.push_back({"checkpoints", "the attack timer runs once; " + std::to_string(timers) +
                                               " checkpoints start it (give startsAttackTimer to one)"});
    if (d.tutorial.size() < kFewestTutorialPages)
        problems.push_back({"tutorial", "the tutorial has at least " + std::to_string(kFewestTutorialPages) +
                                            " pages, not " + std::to_string(d.tutorial.size())});
}

}  // namespace

// Follows `next` from the first checkpoint and stops after the final one, or at a name that no
// checkpoint has. The pointers refer to entries of `checkpoints` and are valid until that list
// changes.
std::vector<const Checkpoint*> LevelData::Chain() const {
    std::vector<const Checkpoint*> chain;
    if (checkpoints.empty()) return chain;
    const Checkpoint* c = &checkpoints.front();
    // The size test ends a chain that runs in a circle, which data changed after loading could
    // contain. With two checkpoints leading to each other it returns A, B, A and stops.
    while (c != nullptr && chain.size() <= checkpoints.size()) {
        chain.push_back(c);
        if (c->final) break;
        const Checkpoint* next = nullptr;
        for (const Checkpoint& n : checkpoints)
            if (n.name == c->next) next = &n;
        c = next;
    }
    return chain;
}

// Gives null when no hint has the name. The pointer refers to an entry of `hints`, so it does not
// survive a change to that list; FindGroup() works the same way on the groups.
const Hint* LevelData::FindHint(const std::string& name) const {
    for (const Hint& h : hints)
        if (h.name == name) return &h;
    return nullptr;
}

const EnemyGroup* LevelData::FindGroup(const std::string& name) const {
    for (const EnemyGroup& g : enemyGroups)
        if (g.name == name) return &g;
    return nullptr;
}

// On return either `problems` has entries and no level is set, or exactly one of `fixed` and
// `level` is set, according to the kind.
LoadResult ParseLevel(const std::string& text, const std::filesystem::path& file) {
    LoadResult result;
    const std::string name = file.string();
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& e) {
        // The library's message says where ("at line 3, column 7") and what it expected; a number
        // too large for a double ends up here too.
        std::string what = e.what();
        // Messages of the library open with a tag such as "[json.exception.parse_error.101] "; the
        // text after the first "] " is what a designer can use.
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        result.problems.push_back({name, "not valid JSON: " + what});
        return result;
    }
    std::vector<Problem> problems;
    LevelData data;
    data.file = file;
    FixedLevelData fixed;
    fixed.place.file = file;
    // Refers to `json` and `problems`, which are declared earlier and so outlive it. The empty
    // path keeps field names free of a prefix.
    Fields root(json, "", problems);
    std::string kind;
    if (root.ok()) {
        // Left out: a level of "MainGame 1", as every such file has been written. Of a kind the
        // game does not know, nothing else can be read.
        const bool known = !root.Text("kind", kind) || kind == kFixedKind;
        // A kind that is present but empty or not a text has been recorded by Text() and counts as
        // known here, so the file is read on as the ordinary kind and its other problems are
        // listed too.
        if (!known) {
            root.Fail("kind", "must be \"fixed\" (or left out, for a level of \"MainGame 1\"), not " + Quoted(kind));
        } else if (kind == kFixedKind) {
            ReadFixedLevel(root, fixed);
            root.Done();
            // Done() comes first so that unknown fields also hold back the check, whose lookups
            // and indices depend on a faultless read. The other branch keeps the same order.
            if (problems.empty()) CheckFixedLevel(fixed, problems);
        } else {
            ReadLevel(root, data);
            root.Done();
            if (problems.empty()) CheckLinks(data, problems);
        }
    }
    for (Problem& p : problems) {
        // A problem with the root itself has an empty place and gets the file name alone; others
        // become the file name followed by the field, such as ": spawn.position".
        p.where = p.where.empty() ? name : name + ": " + p.where;
        result.problems.push_back(std::move(p));
    }
    // One problem is enough to withhold the data, even if most of it was read.
    if (!result.problems.empty()) return result;
    if (kind == kFixedKind)
        result.fixed = std::move(fixed);
    else
        result.level = std::move(data);
    return result;
}

LoadResult LoadLevelFile(const std::filesystem::path& file) {
    LoadResult result;
    const std::string name = file.string();
    // With an error code these calls report failure without throwing. A status that cannot be
    // obtained does not count as existing and ends in the first problem below.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        result.problems.push_back({name, "there is no such file"});
        return result;
    }
    // A folder, a device or a pipe is not a level, and reading one could wait for ever.
    if (!std::filesystem::is_regular_file(status)) {
        result.problems.push_back({name, "is not a regular file"});
        return result;
    }
    // A file of exactly 4194304 bytes still passes. If the size cannot be obtained, file_size()
    // returns the largest value of its type, which is refused here as well.
    if (std::filesystem::file_size(file, ec) > kMaxFileBytes) {
        result.problems.push_back({name, "is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB"});
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that failed to open has its fail bit set and is caught here. An empty file gets past
    // this and is turned down by the parser as invalid JSON.
    if (!in && !in.eof()) {
        result.problems.push_back({name, "could not be read"});
        return result;
    }
    return ParseLevel(text.str(), file);
}

// Takes an index from 0, so 0 gives "level1.json"; FixedLevelFileName() takes the level number
// itself, so 1 gives "fixed1.json".
std::string LevelFileName(int index) { return "level" + std::to_string(index + 1) + ".json"; }

// Tries every file even after one has failed, so the set gathers the problems of all of them. The
// slot of a level is filled only if its file was accepted and its cutscene fits its place.
LevelSet LoadLevelSet(const std::filesystem::path& contentDir) {
    LevelSet set;
    for (int i = 0; i < kLevelFiles; ++i) {
        const std::filesystem::path file = contentDir / "levels" / LevelFileName(i);
        LoadResult r = LoadLevelFile(file);
        for (Problem& p : r.problems) set.problems.push_back(std::move(p));
        // A faultless file of the other kind brings no problem of its own, so without this its
        // slot would stay empty with no reason given.
        if (r.fixed)
            set.problems.push_back(
                {file.string() + ": kind", "is a fixed level of \"MainGame\", not a level of \"MainGame 1\""});
        if (!r.level) continue;
        // Only the first level opens with the car; a cutscene anywhere else would never play.
        if (i == 0 && !r.level->cutscene) {
            set.problems.push_back({file.string() + ": cutscene", "is missing: the first level opens with it"});
            continue;
        }
        if (i != 0 && r.level->cutscene) {
            set.problems.push_back({file.string() + ": cutscene", "only the first level has an opening cutscene"});
            continue;
        }
        set.levels[static_cast<std::size_t>(i)] = std::move(r.level);
    }
    return set;
}

std::string FixedLevelFileName(int level) { return "fixed" + std::to_string(level) + ".json"; }

// The same walk for fixed levels, counted from 1. Here the tests for one file are all made before
// it is dropped, so a level 1 without cutscene and reunion yields two problems.
FixedLevelSet LoadFixedLevelSet(const std::filesystem::path& contentDir) {
    FixedLevelSet set;
    for (int level = 1; level <= kFixedLevels; ++level) {
        const std::filesystem::path file = contentDir / "levels" / FixedLevelFileName(level);
        const std::string name = file.string();
        LoadResult r = LoadLevelFile(file);
        for (Problem& p : r.problems) set.problems.push_back(std::move(p));
        if (r.level) set.problems.push_back({name + ": kind", "is missing: a fixed level says \"kind\": \"fixed\""});
        if (!r.fixed) continue;
        // Level 1 opens with the car and ends with the reunion; a cutscene or a reunion anywhere
        // else would never play.
        const bool first = level == 1;
        // The count before this file's tests; if it is unchanged after them, the level is
        // accepted. Problems of earlier files are part of the count and so do not stand in the
        // way.
        const std::size_t before = set.problems.size();
        if (first && !r.fixed->cutscene)
            set.problems.push_back({name + ": cutscene", "is missing: level 1 opens with it"});
        if (first && !r.fixed->reunion)
            set.problems.push_back({name + ": reunion", "is missing: level 1 ends with it"});
        if (!first && r.fixed->cutscene)
            set.problems.push_back({name + ": cutscene", "only level 1 has an opening cutscene"});
        if (!first && r.fixed->reunion)
            set.problems.push_back({name + ": reunion", "only level 1 ends with the reunion"});
        // Level numbers start at 1 and slots at 0, so level 1 goes into slot 0.
        if (set.problems.size() == before) set.levels[static_cast<std::size_t>(level - 1)] = std::move(r.fixed);
    }
    return set;
}

std::filesystem::path DefaultContentDir() { return HORROR_CONTENT_DIR; }

}  // namespace scenes::level
