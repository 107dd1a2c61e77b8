#!/usr/bin/env bash
# Makes the Windows program folder (the programs with the toolkit's DLLs, plugins and
# Russian texts), the setup program and the portable zip from a Windows build.
#   scripts/package-windows.sh BUILD_DIR QT_PREFIX
# Output: BUILD_DIR/zorkan-configurator-<version>-setup.exe and
#         BUILD_DIR/zorkan-configurator-<version>-windows-x64.zip
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
prefix=$2
cross=x86_64-w64-mingw32
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache_value ZORKAN_PRODUCT_VERSION)
project_version=$(cache_value CMAKE_PROJECT_VERSION)
[[ -n $version && -n $project_version ]] || { echo "package-windows: no version in $build" >&2; exit 1; }
IFS=. read -r major minor patch _ <<<"$project_version"
vi_version="${major:-0}.${minor:-0}.${patch:-0}.0"

name=zorkan-configurator-$version
work=$build/package
stage=$work/$name
rm -rf "$work"
mkdir -p "$stage"/plugins/{platforms,styles,sqldrivers,imageformats} "$stage/translations"

cp "$build"/bin/{zorkan-configurator,zorkan-cli,zorkan-cli-report}.exe "$stage/"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
cp "$prefix/plugins/sqldrivers/qsqlite.dll" "$stage/plugins/sqldrivers/"
cp "$prefix/plugins/imageformats/qico.dll" "$stage/plugins/imageformats/"
cp "$prefix"/translations/{qtbase_ru,qtserialport_ru}.qm "$stage/translations/"
# The toolkit looks for its plugins and texts beside the program, not where it was built.
printf '[Paths]\r\nPrefix = .\r\nPlugins = plugins\r\nTranslations = translations\r\n' >"$stage/qt.conf"
sed 's/$/\r/' "$root/packaging/copyright" >"$stage/copyright.txt"
# The user's guide as HTML (the program shows it from its own resources too), made by
# the Linux build.
guide_html=$(cat "$build/guide-html.txt" 2>/dev/null || true)
if [[ -n $guide_html && -d $guide_html ]]; then
    mkdir -p "$stage/guide"
    cp -r "$guide_html/." "$stage/guide/"
fi
cp "$build/resources/zorkan-configurator.ico" "$work/"

# Every DLL the programs and plugins import that is not the system's: the toolkit's and
# the compiler's run-time, followed until nothing new turns up.
dll_dirs=("$prefix/bin" "$(dirname "$($cross-g++-posix -print-file-name=libstdc++-6.dll)")" "/usr/$cross/lib")
while :; do
    added=0
    while IFS= read -r dll; do
        [[ -e $stage/$dll ]] && continue
        for dir in "${dll_dirs[@]}"; do
            if [[ -f $dir/$dll ]]; then
                cp "$dir/$dll" "$stage/"
                added=1
                break
            fi
        done
    done < <(find "$stage" -name '*.exe' -o -name '*.dll' | xargs -r "$cross-objdump" -p |
        sed -n 's/^\s*DLL Name: //p' | sort -u)
    [[ $added == 1 ]] || break
done

# The setup's lists of files, so that the uninstaller removes exactly those.
files=$work/files.nsh
unfiles=$work/unfiles.nsh
: >"$files"
: >"$unfiles"
winpath() { printf '%s' "${1//\//\\}"; }
while IFS= read -r dir; do
    rel=${dir#"$stage"}
    printf 'SetOutPath "$INSTDIR%s"\n' "$(winpath "$rel")" >>"$files"
    while IFS= read -r file; do
        printf 'File "%s"\n' "$file" >>"$files"
        printf 'Delete "$INSTDIR%s"\n' "$(winpath "${file#"$stage"}")" >>"$unfiles"
    done < <(find "$dir" -maxdepth 1 -type f | sort)
done < <(find "$stage" -type d | sort)
while IFS= read -r dir; do
    printf 'RMDir "$INSTDIR%s"\n' "$(winpath "${dir#"$stage"}")" >>"$unfiles"
done < <(find "$stage" -mindepth 1 -type d | sort -r)

setup=$build/$name-setup.exe
makensis -V2 -DVERSION="$version" -DVIVERSION="$vi_version" -DSTAGE="$stage" \
    -DFILES="$files" -DUNFILES="$unfiles" -DOUTFILE="$setup" "$root/packaging/windows/setup.nsi"
zip_file=$build/$name-windows-x64.zip
rm -f "$zip_file"
(cd "$work" && zip -qrX "$zip_file" "$name")
echo "package-windows: $setup"
echo "package-windows: $zip_file"
