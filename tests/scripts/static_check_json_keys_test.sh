#!/usr/bin/env bash
# The static check refuses a JSON key written or read under ui/src and lab/: on a small tree,
# each form of key is named by its file and line, and what is no key (a form value's own text, a
# comment, a string, core's bodies) passes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/static_check_tree.sh"
mkdir -p "$tree/ui/src/money" "$tree/lab/main" "$tree/core/src"

# Each line of keys.cpp holds one key, the last one on the line after its call; the line of each
# is the finding expected.
cat >"$tree/ui/src/money/keys.cpp" <<'CPP'
Json body = Json::object();
body["deposit_percent"] = share;
money->saveAccount(Json{{"is_active", on}}, id);
return Json({{"lat", lat}});
const double x = answer.at("difference").get<double>();
const bool known = row->contains("unit");
const Json* message = field(answer, "message");
const Amount difference = bookAmount(row.json(), "difference");
for (const auto& [key, value] : extras.items())
if (value.is_number()) total += value.get<double>();
const std::optional<qint64> id = lenientInt(row,
                                            "id");
CPP
cat >"$tree/lab/main/push.cpp" <<'CPP'
const QString kind = textOf(data, "type");
CPP
# None of these is a key.
cat >"$tree/ui/src/money/clean.cpp" <<'CPP'
// body["kind"] = Json::object(); in a comment
const QString unit = values.value(u"unit"_s);
fields.set(u"name"_s, u"الاسم"_s);
showInfo(this, u"اكتب [\"الاسم\"] Json::object"_s);
button->setProperty("variant", u"filled"_s);
int first = list[0];
const StaffChanges& changes = std::get<StaffChanges>(request);
CPP
printf 'Json body = Json::object();\nbody["kind"] = 1;\n' >"$tree/core/src/body.cpp"

refused_by_source_rules
grep -q 'build the body and read the answer in core' "$work/out" || fail "the JSON key rule did not refuse"
for row in 1 2 3 4 5 6 7 8 9 10 12; do
  grep -q "^ui/src/money/keys.cpp:$row: " "$work/out" || fail "the key on line $row is not found"
done
grep -q '^lab/main/push.cpp:1: ' "$work/out" || fail "a key read under lab/ is not found"
if grep -q 'clean.cpp\|core/src/body.cpp' "$work/out"; then fail "what is no key was refused"; fi
echo "static-check refuses JSON keys in screens"
