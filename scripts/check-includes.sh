#!/usr/bin/env bash
# Fails when code outside platform/ includes what only the engine may: the headers of glm,
# Bullet, nlohmann-json, SDL or Dear ImGui, or an engine-internal header (anything under a
# platform/*/internal/ folder). Game code reaches those only through platform/'s own
# headers, so the engine can change what it stands on without touching the game.
#
# Checked: app/, every game folder and the game's tests. Not checked: tests/platform/
# (the engine's own tests), tests/e2e/ (reads the command's JSON output), bench/ (compares
# the engine with bare Bullet) and fuzz/; they look at the engine from the outside.
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc')
else
  mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.h' -o -name '*.hpp' \
    -o -name '*.cpp' -o -name '*.cc' \) -print | sed 's#^\./##')
fi

forbidden='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
forbidden+='(glm/|bullet/|bt[A-Z][A-Za-z0-9]*\.h|LinearMath/|BulletCollision/|BulletDynamics/|'
forbidden+='BulletSoftBody/|Bullet3[A-Za-z]*/|nlohmann/|SDL[^/]*\.h|SDL2/|imgui|backends/imgui|'
forbidden+='platform/[^">]*/internal/)'

status=0
checked=0
for f in "${files[@]}"; do
  [[ -f "$f" ]] || continue
  case "$f" in
    platform/* | tests/platform/* | tests/e2e/* | bench/* | fuzz/* | build/*) continue ;;
  esac
  checked=$((checked + 1))
  while IFS= read -r hit; do
    echo "error: $f:${hit%%:*}: ${hit#*:}"
    echo "  only platform/ includes glm, Bullet, nlohmann-json, SDL, ImGui or engine-internal headers"
    status=1
  done < <(grep -nE "$forbidden" "$f" || true)
done
if ((status == 0)); then echo "includes: ok ($checked files outside platform/)"; fi
exit $status
