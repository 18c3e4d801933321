// The JSON form of saves: an iterative printer of object graphs (deep files need no stack).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "persistence/save_classes.h"
#include "persistence/save_json.h"
#include "platform/float_text.h"

namespace save {
namespace {

using nrbf::ObjectIndex;
using nrbf::PrimitiveType;
using nrbf::Value;

void Quote(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Valid UTF-8 passes through; any other byte becomes U+FFFD.
            const int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
            // The lead byte tells how many bytes must follow: E2 asks for two, while a stray 80
            // asks for none and is invalid. Each follower must lie inside the text and have the
            // form 10xxxxxx, so a sequence cut off by the end of the text fails.
            bool valid = extra > 0;
            for (int k = 1; valid && k <= extra; ++k) {
                const std::size_t at = i + static_cast<std::size_t>(k);
                valid = at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
            }
            // The C1 controls U+0080 to U+009F (C2 80 to C2 9F) are escaped: a terminal acts on them.
            if (valid && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned char>(s[i + 1]));
                out += esc;
                i += 1;
            } else if (valid) {
                out.append(s.substr(i, static_cast<std::size_t>(extra) + 1));
                i += static_cast<std::size_t>(extra);
            } else {
                // Only this one byte is replaced. The loop goes on with the very next byte, so a
                // good character after a broken one survives.
                out += "\xEF\xBF\xBD";
            }
        }
    }
    out += '"';
}

template <class F>
std::string Shortest(F value) {
    // JSON has no number for NaN or the infinities, so these come back already quoted.
    // JsonReader::Text accepts the same three words.
    if (std::isnan(value)) return "\"NaN\"";
    if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return engine::FloatChars(value);
}

// Encodes one code point in one to four bytes. For 0xE9 the two-byte branch gives C3 (C0 | 3) and
// A9 (80 | 29).
void Utf8(std::string& out, std::uint64_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18 & 0x07));
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void Primitive(std::string& out, const nrbf::Graph& g, const Value& v) {
    char hex[32];
    switch (v.type) {
    case PrimitiveType::Boolean: out += v.AsBoolean() ? "true" : "false"; return;
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64: out += std::to_string(v.bits); return;
    case PrimitiveType::Single:
        // The pattern is padded to all eight digits: 1.0 prints as 0x3f800000 and zero as
        // 0x00000000.
        std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(v.bits));
        out += "{\"r\": " + Shortest(v.AsSingle()) + ", \"bits\": \"" + hex + "\"}";
        return;
    case PrimitiveType::Double:
        std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(v.bits));
        out += "{\"r\": " + Shortest(v.AsDouble()) + ", \"bits\": \"" + hex + "\"}";
        return;
    case PrimitiveType::DateTime:
        // The top two bits are the kind and the low 62 the ticks: 0x4000000000000005 prints as
        // ticks 5, kind 1. JsonReader::Date joins them again.
        out += "{\"ticks\": " + std::to_string(v.bits & ((1ULL << 62) - 1)) + ", \"kind\": " + std::to_string(v.bits >> 62) + "}";
        return;
    case PrimitiveType::Char: {
        std::string text;
        Utf8(text, v.bits);
        Quote(out, text);
        return;
    }
    // For a Decimal the bits are an index into the graph's texts; an index past their end prints
    // an empty string.
    case PrimitiveType::Decimal: Quote(out, v.bits < g.texts.size() ? g.texts[v.bits] : std::string()); return;
    default: out += std::to_string(v.AsInt64()); return;  // signed integers and TimeSpan ticks
    }
}

// An enumeration value: a class with the one Int32 member value__.
bool IsEnumValue(const nrbf::Graph& g, const nrbf::Object& o) {
    // The kind and the count are tested first because the next line asks for the class and reads
    // member 0.
    if (o.kind != nrbf::ObjectKind::Class || o.count != 1) return false;
    return g.ClassOf(o).memberNames[0] == kEnumValue && g.Values(o)[0].is(PrimitiveType::Int32);
}

// Prints in two passes: the constructor counts how often each object is referred to, then Run
// walks the graph with its own stack of frames. Run moves the text out and leaves objects marked
// as printed, so a printer serves for one run. The graph is held by reference and must outlive it.
class JsonPrinter {
public:
    explicit JsonPrinter(const nrbf::Graph& g) : g_(g), uses_(g.objects.size(), 0), printed_(g.objects.size(), false) {
        // The root counts as used once by the document itself, so a single reference back to it is
        // enough to make it shared and give it an "$id".
        ++uses_[g.root];
        for (const Value& v : g.values) {
            if (v.isObject() && v.object < uses_.size()) ++uses_[v.object];
        }
    }

    std::string Run() {
        // Put either writes a value completely or opens a frame for it. Each turn of the loop then
        // prints one slot of the innermost frame, or closes that frame when its slots are used up.
        Put(Value::Object(g_.root));
        while (!frames_.empty()) {
            Frame& f = frames_.back();
            const nrbf::Object& o = g_.objects[f.object];
            if (f.next == o.count) {
                // Close reads the top frame, so it must run before the frame is popped.
                Close();
                frames_.pop_back();
                continue;
            }
            // Advanced before Put, which may grow the stack and move this frame.
            const std::size_t slot = f.next++;
            // The first member of a class follows its "$class" line and needs a comma; the first
            // element of an array does not.
            out_ += slot == 0 && !f.hasHeader ? "\n" : ",\n";
            Indent();
            if (o.kind == nrbf::ObjectKind::Class) {
                const auto& names = g_.ClassOf(o).memberNames;
                Quote(out_, names[slot]);
                out_ += ": ";
            }
            Put(g_.Values(o)[slot]);  // may open a frame: `f` is not used after this
        }
        out_ += '\n';
        return std::move(out_);
    }

private:
    struct Frame {
        ObjectIndex object;
        std::uint32_t next;
        bool hasHeader;  // a class: "$class" (and "$id") already printed
        bool wrapped;    // a shared array: printed as {"$id": .., "elements": [..]}
    };

    // Indentation stops growing past a depth no save reaches, so a deeply nested file prints
    // in space proportional to its size.
    static constexpr std::size_t kDeepestIndent = 32;
    void Indent() { out_.append(2 * std::min(frames_.size(), kDeepestIndent), ' '); }
    void Close() {
        const Frame& f = frames_.back();
        const nrbf::Object& o = g_.objects[f.object];
        // An empty array closes on the line it was opened on, as []. The closing frame is still on
        // the stack, so one level is taken off to line the bracket up with its opening line.
        if (o.count > 0 || f.hasHeader) {
            out_ += '\n';
            out_.append(2 * std::min(frames_.size() - 1, kDeepestIndent), ' ');
        }
        out_ += o.kind == nrbf::ObjectKind::Class ? "}" : f.wrapped ? "]}" : "]";
    }

    void Put(const Value& v) {
        if (v.isNull()) {
            out_ += "null";
            return;
        }
        if (v.kind == Value::Kind::Primitive) {
            Primitive(out_, g_, v);
            return;
        }
        const nrbf::Object& o = g_.objects[v.object];
        // Tested before sharing, so an enumeration object referred to twice prints as its integer
        // both times and never as a "$ref".
        if (IsEnumValue(g_, o)) {
            out_ += std::to_string(g_.Values(o)[0].AsInt32());
            return;
        }
        const bool shared = !o.inPlace && uses_[v.object] > 1;
        if (shared && printed_[v.object]) {
            out_ += "{\"$ref\": " + std::to_string(o.id) + "}";
            return;
        }
        // Marked before its members are printed. An object that refers back to itself, directly or
        // through others, then meets the mark and prints a "$ref", which ends the cycle.
        printed_[v.object] = true;
        if (o.kind == nrbf::ObjectKind::String) {
            if (shared) {
                out_ += "{\"$id\": " + std::to_string(o.id) + ", \"text\": ";
                Quote(out_, g_.Text(o));
                out_ += "}";
            } else {
                Quote(out_, g_.Text(o));
            }
            return;
        }
        // Bare elements cannot open frames, so the array is written here on one line, such as [1,
        // 2, 3]. A shared one takes the frame path below, which can wrap it.
        if (o.hasBareElements() && !shared) {
            out_ += '[';
            const auto elements = g_.Values(o);
            for (std::size_t i = 0; i < elements.size(); ++i) {
                if (i > 0) out_ += ", ";
                Primitive(out_, g_, elements[i]);
            }
            out_ += ']';
            return;
        }
        if (o.kind == nrbf::ObjectKind::Array) {
            // An array cannot carry "$id" itself, so a shared one is wrapped.
            out_ += shared ? "{\"$id\": " + std::to_string(o.id) + ", \"elements\": [" : "[";
            frames_.push_back({v.object, 0, false, shared});
            return;
        }
        out_ += "{\n";
        // Pushed before Indent, so that "$class" is indented one level deeper than the brace.
        frames_.push_back({v.object, 0, true, false});
        Indent();
        out_ += "\"$class\": ";
        Quote(out_, g_.ClassOf(o).name);
        if (shared) {
            out_ += ",\n";
            Indent();
            out_ += "\"$id\": " + std::to_string(o.id);
        }
    }

    const nrbf::Graph& g_;
    // Both vectors are indexed by ObjectIndex and have one entry per object of the graph.
    std::vector<std::uint32_t> uses_;
    std::vector<bool> printed_;
    std::vector<Frame> frames_;
    std::string out_;
};

}  // namespace

std::string GraphToJson(const nrbf::Graph& graph) { return JsonPrinter(graph).Run(); }

}  // namespace save
