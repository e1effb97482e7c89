#include "SceneFileChecker.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace {

constexpr std::string_view kClosingLine = "connectAttr \"lightLinker1.msg\" \":lightList1.ln\" -na;";

struct Word {
    std::string text;
    bool quoted = false;
};

struct MeshState {
    std::string name;
    long vertices = -1;  // -1: no block written
    long colours = -1;
    long uvs = -1;
    long edges = -1;
    std::vector<std::pair<long, long>> edgeEnds;
};

std::optional<long> parseLong(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool isNumber(std::string_view text) {
    if (text.empty()) return false;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

class Checker {
public:
    explicit Checker(std::string_view text) : text_(text) {}

    std::vector<SceneFileViolation> run() {
        splitLines();
        for (std::size_t i = 0; i < lines_.size();) i = statementAt(i);
        finish();
        return std::move(violations_);
    }

private:
    void fault(int line, std::string message) { violations_.push_back({line, std::move(message), false}); }
    void inputFault(int line, std::string message) { violations_.push_back({line, std::move(message), true}); }

    // A command may carry a comment after its ";" (the converter marks single-axis
    // rotations that way); the comment is not part of the command.
    static std::string_view withoutTrailingComment(std::string_view line) {
        bool quoted = false;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            if (line[i] == '\\' && quoted) { ++i; continue; }
            if (line[i] == '"') quoted = !quoted;
            if (!quoted && line[i] == '/' && line[i + 1] == '/') {
                std::size_t end = line.find_last_not_of(" \t", i == 0 ? 0 : i - 1);
                if (end != std::string_view::npos && line[end] == ';') return line.substr(0, end + 1);
            }
        }
        return line;
    }

    void splitLines() {
        std::size_t start = 0;
        while (start < text_.size()) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) {
                fault(static_cast<int>(lines_.size()) + 1, "last line has no line feed");
                end = text_.size();
            }
            std::string_view line = text_.substr(start, end - start);
            lines_.push_back(line.substr(0, 2) == "//" ? line : withoutTrailingComment(line));
            start = end + 1;
        }
    }

    static bool isContinuation(std::string_view line) { return line.substr(0, 2) == "\t\t"; }

    // One statement: a comment, a blank line, or a command that may continue over
    // lines beginning with two tabs until a line ends in ";".
    std::size_t statementAt(std::size_t index) {
        const int lineNumber = static_cast<int>(index) + 1;
        std::string_view first = lines_[index];
        if (afterClosing_ && !first.empty()) fault(lineNumber, "text after the closing line");
        if (first.empty()) return index + 1;
        if (first.substr(0, 2) == "//") return index + 1;
        if (first == "\t\t;") return index + 1;  // an empty statement: a face block with no faces
        if (isContinuation(first)) {
            fault(lineNumber, "continuation line outside a command");
            return index + 1;
        }
        std::vector<std::string_view> body{first};
        std::size_t next = index + 1;
        while (!endsCommand(body.back()) && next < lines_.size() && isContinuation(lines_[next]))
            body.push_back(lines_[next++]);
        if (!endsCommand(body.back())) {
            fault(lineNumber, "command does not end in ';'");
            return next;
        }
        command(lineNumber, body);
        if (first == kClosingLine) afterClosing_ = true;
        return next;
    }

    static bool endsCommand(std::string_view line) { return !line.empty() && line.back() == ';'; }

    // Splits a command line into words; quoted words keep their unescaped text.
    std::optional<std::vector<Word>> words(int lineNumber, std::string_view line) {
        std::vector<Word> result;
        std::size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            if (c == ' ' || c == '\t') { ++i; continue; }
            Word word;
            if (c == '"') {
                word.quoted = true;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char d = line[i++];
                    if (d == '"') { closed = true; break; }
                    if (d == '\\') {
                        if (i >= line.size()) break;
                        char e = line[i++];
                        if (e == 'n') word.text += '\n';
                        else if (e == 't') word.text += '\t';
                        else if (e == '"' || e == '\\') word.text += e;
                        else {
                            fault(lineNumber, std::string("invalid escape \\") + e);
                            return std::nullopt;
                        }
                    } else {
                        word.text += d;
                    }
                }
                if (!closed) {
                    fault(lineNumber, "unbalanced quote");
                    return std::nullopt;
                }
                // A quoted word may be glued to what precedes it (-n"name").
            } else {
                // An unquoted word ends at a blank or where a quoted word is glued on (-n"name").
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"') word.text += line[i++];
            }
            result.push_back(std::move(word));
        }
        if (!result.empty() && !result.back().quoted && result.back().text.size() > 1 &&
            result.back().text.back() == ';')
            result.back().text.pop_back(), result.push_back({";", false});
        return result;
    }

    void command(int lineNumber, const std::vector<std::string_view>& body) {
        auto parsed = words(lineNumber, body[0]);
        if (!parsed) return;
        std::vector<Word>& w = *parsed;
        // A block's ";" stands on its last line; a one-line command ends in its own.
        const bool terminated = !w.empty() && w.back().text == ";" && !w.back().quoted;
        if (body.size() == 1 && !terminated) {
            fault(lineNumber, "command does not end in ';'");
            return;
        }
        if (terminated) w.pop_back();
        if (w.empty()) return fault(lineNumber, "empty command");
        const std::string& verb = w[0].text;
        if (verb == "requires" || verb == "currentUnit") {
            if (body.size() > 1) fault(lineNumber, verb + " spans lines");
        } else if (verb == "createNode") {
            createNode(lineNumber, w);
        } else if (verb == "setAttr") {
            setAttr(lineNumber, w, body, body[0].substr(0, 1) == "\t");
        } else if (verb == "select") {
            if (w.size() != 2) fault(lineNumber, "select takes one name");
            else selectNode(w[1].text);
        } else if (verb == "sets") {
            sets(lineNumber, w);
        } else if (verb == "connectAttr") {
            connectAttr(lineNumber, w);
        } else {
            fault(lineNumber, "unknown command '" + verb + "'");
        }
        if (verb != "setAttr" && body.size() > 1) fault(lineNumber, verb + " spans lines");
    }

    void selectNode(const std::string& name) {
        nodes_.insert(name);
        currentNode_ = name;
        mesh_.reset();
    }

    void createNode(int lineNumber, const std::vector<Word>& w) {
        if (w.size() < 2) return fault(lineNumber, "createNode without a type");
        const std::string type = w[1].text;
        std::string name, parent;
        for (std::size_t i = 2; i < w.size(); ++i) {
            std::string flag = w[i].text;
            if ((flag == "-n" || flag == "-p") && i + 1 < w.size()) {
                (flag == "-n" ? name : parent) = w[++i].text;
            } else {
                return fault(lineNumber, "unexpected word '" + flag + "' in createNode");
            }
        }
        if (name.empty()) return fault(lineNumber, "createNode without a name");
        std::string path = "|" + name;
        if (!parent.empty()) {
            // A parent is a full path ("|root|t1") or the short name of a transform.
            std::string parentPath = parent;
            if (parent[0] != '|') {
                auto latest = latestPath_.find(parent);
                parentPath = latest == latestPath_.end() ? std::string() : latest->second;
            }
            if (parentPath.empty() || !paths_.count(parentPath))
                fault(lineNumber, "parent '" + parent + "' not created before");
            path = parentPath + "|" + name;
        }
        if (type == "transform" || type == "mesh" || type == "nurbsCurve") {
            if (paths_.count(path)) fault(lineNumber, "node path '" + path + "' created twice");
            paths_.insert(path);
            latestPath_[name] = path;
        }
        nodes_.insert(name);
        types_[name] = type;
        currentNode_ = name;
        mesh_.reset();
        if (type == "mesh") {
            mesh_ = MeshState{};
            mesh_->name = name;
        }
    }

    std::optional<long> blockCount(int lineNumber, const std::vector<Word>& w, const std::string& key) {
        // setAttr -s N ".key[0:N-1]" ...
        if (w.size() < 4 || w[1].text != "-s") return std::nullopt;
        auto count = parseLong(w[2].text);
        const std::string expected = "." + key + "[0:" + (count ? std::to_string(*count - 1) : "") + "]";
        if (w[3].text.rfind("." + key + "[", 0) != 0) return std::nullopt;
        if (!count || w[3].text != expected) {
            fault(lineNumber, "block header '" + w[3].text + "' does not match its count");
            return std::nullopt;
        }
        return count;
    }

    void setAttr(int lineNumber, const std::vector<Word>& w, const std::vector<std::string_view>& body, bool inBlock) {
        if (w.size() < 2) return fault(lineNumber, "setAttr without an attribute");
        if (w[1].text == "-s") return setAttrBlock(lineNumber, w, body);
        if (w[1].text == ".cc") return curveShape(lineNumber, w, body);
        if (body.size() > 1) return fault(lineNumber, "setAttr spans lines");
        const std::string& attribute = w[1].text;
        if (attribute.empty()) return fault(lineNumber, "empty attribute");
        if (attribute[0] == '.') {
            if (currentNode_.empty()) fault(lineNumber, "attribute " + attribute + " before any node");
            (void)inBlock;
        } else {
            checkEndpoint(lineNumber, attribute);
        }
        for (std::size_t i = 2; i < w.size(); ++i) {
            const std::string& value = w[i].text;
            if (w[i].quoted || value == "-type" || isNumber(value) || value == "yes" || value == "no") continue;
            if (i > 2 && w[i - 1].text == "-type") continue;
            if (value == "componentList") continue;
            fault(lineNumber, "unexpected value '" + value + "'");
        }
    }

    void setAttrBlock(int lineNumber, const std::vector<Word>& w, const std::vector<std::string_view>& body) {
        if (!mesh_) return fault(lineNumber, "list block outside a mesh");
        std::vector<std::vector<std::string_view>> rows;
        for (std::size_t i = 1; i < body.size(); ++i) {
            std::string_view row = body[i].substr(2);
            if (i + 1 == body.size()) row.remove_suffix(1);  // the ";"
            rows.push_back(splitRow(row));
        }
        if (!rows.empty() && rows.back().empty()) rows.pop_back();  // "\t\t;" closing line
        const int firstRow = lineNumber + 1;

        for (const char* key : {"vt", "clr", "uv"}) {
            auto count = blockCount(lineNumber, w, key);
            if (!count) continue;
            const std::size_t width = std::string(key) == "vt" ? 3 : std::string(key) == "clr" ? 4 : 2;
            if (static_cast<long>(rows.size()) != *count)
                fault(lineNumber, "block ." + std::string(key) + " holds " + std::to_string(rows.size()) + " rows, header says " +
                                      std::to_string(*count));
            for (std::size_t r = 0; r < rows.size(); ++r) {
                bool good = rows[r].size() == width;
                for (auto value : rows[r]) good = good && isNumber(value);
                if (!good) fault(firstRow + static_cast<int>(r), "malformed ." + std::string(key) + " row");
            }
            (std::string(key) == "vt" ? mesh_->vertices : std::string(key) == "clr" ? mesh_->colours : mesh_->uvs) =
                *count;
            return;
        }
        if (auto count = blockCount(lineNumber, w, "ed")) return edgeBlock(lineNumber, *count, rows);
        if (auto count = blockCount(lineNumber, w, "fc")) return faceBlock(lineNumber, *count, rows);
        fault(lineNumber, "unknown list block '" + (w.size() > 3 ? w[3].text : std::string()) + "'");
    }

    // setAttr ".cc" -type "nurbsCurve" over the lines DEGREE SPANS FORM no 3 / KNOTCOUNT knots /
    // CVCOUNT / one "x y z" line per control point / ";": counts that agree with each other
    // (spans = points - degree, knots = spans + 2 * degree - 1), knots that never decrease.
    void curveShape(int lineNumber, const std::vector<Word>& w, const std::vector<std::string_view>& body) {
        if (types_[currentNode_] != "nurbsCurve") fault(lineNumber, ".cc set on a node that is not a nurbsCurve");
        if (w.size() != 4 || w[2].text != "-type" || w[3].text != "nurbsCurve")
            return fault(lineNumber, ".cc must read: setAttr \".cc\" -type \"nurbsCurve\"");
        std::vector<std::vector<std::string_view>> rows;
        for (std::size_t i = 1; i < body.size(); ++i) {
            std::string_view row = body[i].substr(2);
            if (i + 1 == body.size()) row.remove_suffix(1);
            rows.push_back(splitRow(row));
        }
        if (!rows.empty() && rows.back().empty()) rows.pop_back();
        auto number = [](const std::vector<std::string_view>& row, std::size_t k) {
            return k < row.size() ? parseLong(row[k]) : std::nullopt;
        };
        if (rows.size() < 3 || rows[0].size() != 5 || rows[0][3] != "no" || rows[0][4] != "3")
            return fault(lineNumber, "malformed nurbsCurve header");
        auto degree = number(rows[0], 0), spans = number(rows[0], 1), form = number(rows[0], 2);
        auto knots = number(rows[1], 0), points = rows[2].size() == 1 ? number(rows[2], 0) : std::nullopt;
        if (!degree || !spans || !form || !knots || !points || *degree < 1 || *spans < 1 || *form < 0 || *form > 2)
            return fault(lineNumber, "malformed nurbsCurve counts");
        if (*spans != *points - *degree) fault(lineNumber, "nurbsCurve spans do not match its point count");
        if (*knots != *spans + 2 * *degree - 1 || static_cast<long>(rows[1].size()) != *knots + 1)
            fault(lineNumber, "nurbsCurve knot count does not match");
        for (std::size_t k = 2; k < rows[1].size(); ++k) {
            if (!isNumber(rows[1][k]) || !isNumber(rows[1][k - 1])) return fault(lineNumber, "malformed knot");
            if (std::stod(std::string(rows[1][k])) < std::stod(std::string(rows[1][k - 1])))
                fault(lineNumber, "nurbsCurve knots decrease");
        }
        if (static_cast<long>(rows.size()) - 3 != *points)
            fault(lineNumber, "nurbsCurve holds " + std::to_string(rows.size() - 3) + " points, header says " +
                                  std::to_string(*points));
        for (std::size_t r = 3; r < rows.size(); ++r) {
            bool good = rows[r].size() == 3;
            for (auto value : rows[r]) good = good && isNumber(value);
            if (!good) fault(lineNumber + static_cast<int>(r) + 1, "malformed nurbsCurve point");
        }
    }

    static std::vector<std::string_view> splitRow(std::string_view row) {
        std::vector<std::string_view> parts;
        std::size_t i = 0;
        while (i < row.size()) {
            while (i < row.size() && (row[i] == ' ' || row[i] == '\t')) ++i;
            std::size_t start = i;
            while (i < row.size() && row[i] != ' ' && row[i] != '\t') ++i;
            if (i > start) parts.push_back(row.substr(start, i - start));
        }
        return parts;
    }

    void edgeBlock(int lineNumber, long count, const std::vector<std::vector<std::string_view>>& rows) {
        if (static_cast<long>(rows.size()) != count)
            fault(lineNumber, "edge block holds " + std::to_string(rows.size()) + " edges, header says " + std::to_string(count));
        mesh_->edges = count;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int at = lineNumber + 1 + static_cast<int>(r);
            auto a = rows[r].size() == 3 ? parseLong(rows[r][0]) : std::nullopt;
            auto b = rows[r].size() == 3 ? parseLong(rows[r][1]) : std::nullopt;
            auto smooth = rows[r].size() == 3 ? parseLong(rows[r][2]) : std::nullopt;
            if (!a || !b || !smooth || (*smooth != 0 && *smooth != 1)) {
                fault(at, "malformed edge row");
                mesh_->edgeEnds.push_back({-1, -1});
                continue;
            }
            if (*a < 0 || *b < 0 || *a >= mesh_->vertices || *b >= mesh_->vertices)
                inputFault(at, "edge refers to a vertex the mesh does not have");
            mesh_->edgeEnds.push_back({*a, *b});
        }
    }

    void faceBlock(int lineNumber, long count, const std::vector<std::vector<std::string_view>>& rows) {
        if (static_cast<long>(rows.size()) != count)
            fault(lineNumber, "face block holds " + std::to_string(rows.size()) + " faces, header says " + std::to_string(count));
        for (std::size_t r = 0; r < rows.size(); ++r) faceRecord(lineNumber + 1 + static_cast<int>(r), rows[r]);
    }

    void faceRecord(int at, const std::vector<std::string_view>& parts) {
        std::size_t i = 0;
        auto list = [&](std::string_view tag, long limit, const char* what) -> std::optional<std::vector<long>> {
            if (i >= parts.size() || parts[i] != tag) return std::nullopt;
            ++i;
            auto n = i < parts.size() ? parseLong(parts[i++]) : std::nullopt;
            if (!n || *n < 0) {
                fault(at, "malformed " + std::string(tag) + " count");
                return std::vector<long>{};
            }
            std::vector<long> values;
            for (long k = 0; k < *n; ++k) {
                auto v = i < parts.size() ? parseLong(parts[i]) : std::nullopt;
                if (!v) {
                    fault(at, std::string(tag) + " list shorter than its count");
                    return values;
                }
                ++i;
                values.push_back(*v);
                if (limit >= 0 && (*v < 0 || *v >= limit)) inputFault(at, std::string(what) + " index " + std::to_string(*v) + " outside its block");
            }
            return values;
        };
        auto edges = list("f", -1, "edge");
        if (!edges) return fault(at, "face record does not start with f");
        checkEdgeLoop(at, *edges);
        if (i < parts.size() && parts[i] == "mf") {
            if (mesh_->uvs < 0) inputFault(at, "mf list without a uv block");
            auto uvs = list("mf", std::max(mesh_->uvs, 0L), "uv");
            if (uvs && uvs->size() != edges->size()) fault(at, "mf count differs from the face's vertex count");
        }
        if (i < parts.size() && parts[i] == "fc") {
            if (mesh_->colours < 0) inputFault(at, "fc list without a colour block");
            auto colours = list("fc", std::max(mesh_->colours, 0L), "colour");
            if (colours && colours->size() != edges->size()) fault(at, "fc count differs from the face's vertex count");
        }
        if (i != parts.size()) fault(at, "unexpected text in face record");
    }

    // Each signed edge number e names edge e walked forwards (e >= 0) or edge -e-1 walked
    // backwards; consecutive edges of a face must meet and the last must close the loop.
    void checkEdgeLoop(int at, const std::vector<long>& edges) {
        if (mesh_->edges < 0) return fault(at, "face record without an edge block");
        std::vector<std::pair<long, long>> walked;
        for (long e : edges) {
            long index = e >= 0 ? e : -e - 1;
            if (index >= mesh_->edges || index >= static_cast<long>(mesh_->edgeEnds.size()))
                return fault(at, "face refers to edge " + std::to_string(e) + " that does not exist");
            auto [a, b] = mesh_->edgeEnds[index];
            walked.push_back(e >= 0 ? std::pair{a, b} : std::pair{b, a});
        }
        for (std::size_t k = 0; k < walked.size(); ++k) {
            if (walked[k].second != walked[(k + 1) % walked.size()].first)
                return fault(at, "face edges do not form a closed loop (check edge signs)");
        }
    }

    void sets(int lineNumber, const std::vector<Word>& w) {
        if (w.size() != 5 || w[1].text != "-e" || w[2].text != "-forceElement")
            return fault(lineNumber, "sets must read: sets -e -forceElement GROUP MESH");
        const std::string& group = w[3].text;
        if (group != "initialShadingGroup" && types_[group] != "shadingEngine")
            fault(lineNumber, "shading group '" + group + "' not created before");
        const std::string& mesh = w[4].text;
        const bool known = mesh[0] == '|' ? paths_.count(mesh) > 0 : types_[mesh] == "mesh";
        if (!known) fault(lineNumber, "mesh '" + mesh + "' not created before");
    }

    void connectAttr(int lineNumber, const std::vector<Word>& w) {
        std::vector<std::string> ends;
        for (std::size_t i = 1; i < w.size(); ++i) {
            if (!w[i].quoted && (w[i].text == "-f" || w[i].text == "-na")) continue;
            ends.push_back(w[i].text);
        }
        if (ends.size() != 2) return fault(lineNumber, "connectAttr needs two attributes");
        for (const std::string& end : ends) checkEndpoint(lineNumber, end);
        for (const std::string& end : ends) lightLink(lineNumber, end);
    }

    void checkEndpoint(int lineNumber, const std::string& end) {
        std::size_t dot = end.find('.');
        if (dot == std::string::npos || dot == 0) return fault(lineNumber, "'" + end + "' is not node.attribute");
        std::string node = end.substr(0, dot);
        if (node[0] == ':') return;  // the scene's default nodes
        if (!nodes_.count(node)) fault(lineNumber, "node '" + node + "' not created before");
    }

    void lightLink(int lineNumber, const std::string& end) {
        const std::string prefix = "lightLinker1.lnk[";
        if (end.rfind(prefix, 0) != 0) return;
        std::size_t close = end.find(']', prefix.size());
        auto slot = close == std::string::npos ? std::nullopt : parseLong(std::string_view(end).substr(prefix.size(), close - prefix.size()));
        std::string which = close == std::string::npos ? "" : end.substr(close + 1);
        if (!slot || (which != ".llnk" && which != ".olnk")) return fault(lineNumber, "malformed light link '" + end + "'");
        auto& seen = links_[*slot];
        if (seen.count(which)) fault(lineNumber, "light-link slot " + std::to_string(*slot) + which + " filled twice");
        seen.insert(which);
        if (*slot > 0 && !links_.count(*slot - 1)) fault(lineNumber, "light-link slot " + std::to_string(*slot) + " skips a slot");
    }

    void finish() {
        if (!afterClosing_) fault(static_cast<int>(lines_.size()), "missing closing line");
        for (const auto& [slot, seen] : links_)
            if (seen.size() != 2) fault(static_cast<int>(lines_.size()), "light-link slot " + std::to_string(slot) + " lacks a link");
    }

    std::string_view text_;
    std::vector<std::string_view> lines_;
    std::vector<SceneFileViolation> violations_;
    std::set<std::string> nodes_;
    std::set<std::string> paths_;
    std::map<std::string, std::string> latestPath_;
    std::map<std::string, std::string> types_;
    std::map<long, std::set<std::string>> links_;
    std::string currentNode_;
    std::optional<MeshState> mesh_;
    bool afterClosing_ = false;
};

}  // namespace

std::vector<SceneFileViolation> checkSceneFile(std::string_view text) { return Checker(text).run(); }
