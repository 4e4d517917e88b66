#!/usr/bin/env bash
# The static check refuses looks of a screen's own under ui/src and lab/: on a small tree, each
# form (a style sheet, a hex colour in a string, a colour by its numbers) is named by its file and
# line, and the style, the theme, comments and other text in strings pass.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/static_check_tree.sh"
mkdir -p "$tree/ui/src/money" "$tree/ui/src/common" "$tree/lab/features/desk" "$tree/core/src/theme"

# Each line of looks.cpp holds one form; the line of each is the finding expected.
cat >"$tree/ui/src/money/looks.cpp" <<'CPP'
label->setStyleSheet(u"color: red;"_s);
qApp->setStyleSheet(QString());
const QColor warning(u"#F59E0B"_s);
painter->setPen(QColor(QStringLiteral("#1e293b")));
const QColor shade = QColor("#abc");
const QString faded = u"#80FFFFFF"_s;
const QColor navy(0x1E3A8A);
const QColor teal = QColor{0, 128, 128};
brush.setColor(QColor::fromRgb(0x10b981));
image.setPixel(0, 0, qRgba(0, 0, 0, 64));
box->setStyleSheet(
    u"QFrame { border: none; }"_s);
CPP
cat >"$tree/lab/features/desk/card.cpp" <<'CPP'
const QColor accent(u"#2563eb"_s);
CPP
# None of these is a look of a screen's own.
cat >"$tree/ui/src/money/clean.cpp" <<'CPP'
// label->setStyleSheet("color: #ff0000"); in a comment
/* QColor(0x112233) */
const QString ticket = u"#12345"_s;
const QString number = u"فاتورة #abcdef رقم"_s;
const QString hash = u"#"_s;
const QColor warning = Colors::warning;
const QColor base = palette().color(QPalette::Base);
const QColor copy(warning);
CPP
printf 'button->setStyleSheet(sheet);\nconst QColor x(0x102030);\n' >"$tree/ui/src/common/zuvo_style.cpp"
printf 'const QColor seed(u"#3F51B5"_s);\n' >"$tree/ui/src/common/look_theme.cpp"
printf 'const QColor seed(0x3F51B5);\nconst char* s = "#ffffff";\n' >"$tree/core/src/theme/colors.cpp"

refused_by_source_rules
grep -q 'take looks from the theme' "$work/out" || fail "the looks rule did not refuse"
for row in 1 2 3 4 5 6 7 8 9 10 11; do
  grep -q "^ui/src/money/looks.cpp:$row: " "$work/out" || fail "the look on line $row is not found"
done
grep -q '^lab/features/desk/card.cpp:1: ' "$work/out" || fail "a colour under lab/ is not found"
if grep -q 'clean.cpp\|zuvo_style.cpp\|look_theme.cpp\|core/src' "$work/out"; then
  fail "what is no look of a screen's own was refused"
fi
echo "static-check refuses looks outside the theme and the style"
