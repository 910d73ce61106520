#!/usr/bin/env bash
# Checks the package managers' manifests that scripts/package writes beside
# the Windows downloads, against the files they describe:
#   - winget's multi-file manifest (winget/*.yaml, format 1.6.0): a version,
#     an installer and a default-locale file, and any other locale; each
#     with the fields its type requires, in the forms the format allows;
#     all of one package identifier and version, the MSI's; the installer's
#     SHA-256, address, product and upgrade codes those of the MSI beside it;
#   - Scoop's manifest (scoop/quorbel.json): the fields it requires, the
#     zip's version, SHA-256 and address, and the folder, program and
#     shortcut it names present in the zip.
# The formats' JSON schemas are not at hand (no Debian package ships them),
# so the fields each requires and the patterns of those values are written
# out here, from the formats' published schemas.
#
# Usage: check_manifests.sh DIST
#   DIST: the folder with quorbel-<version>-win64.msi and .zip, winget/ and
#   scoop/ (build-dist)
set -uo pipefail

dist=$(realpath "$1")
msi=$(ls "$dist"/quorbel-*-win64.msi)
zip=$(ls "$dist"/quorbel-*-win64.zip)
property() { msiinfo export "$msi" Property | tr -d '\r' | sed -n "s/^$1\t//p"; }
export MSI=$msi ZIP=$zip DIST=$dist
MSI_VERSION=$(property ProductVersion) MSI_PRODUCT_CODE=$(property ProductCode) \
MSI_UPGRADE_CODE=$(property UpgradeCode) ZIP_LIST=$(unzip -Z1 "$zip") exec python3 - <<'PYTHON'
import glob, hashlib, json, os, re, sys
import yaml

passes = failures = 0

def check(name, expected, actual):
    global passes, failures
    if expected == actual:
        print(f"ok   - {name}")
        passes += 1
    else:
        print(f"FAIL - {name}: expected [{expected}], got [{actual}]")
        failures += 1

def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()

msi, zip_, dist = os.environ["MSI"], os.environ["ZIP"], os.environ["DIST"]
version = os.environ["MSI_VERSION"]
product_code, upgrade_code = os.environ["MSI_PRODUCT_CODE"], os.environ["MSI_UPGRADE_CODE"]
zip_list = os.environ["ZIP_LIST"].splitlines()

# winget 1.6.0: what each manifest type requires, and the forms of values.
required = {
    "version": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"],
    "installer": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"],
    "defaultLocale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
                      "License", "ShortDescription", "ManifestType", "ManifestVersion"],
    "locale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "ManifestType", "ManifestVersion"],
}
installer_required = ["Architecture", "InstallerUrl", "InstallerSha256"]
forbidden = r'\\/:\*\?"<>\|\x01-\x1f'
forms = {  # field: (pattern, shortest, longest), a value's form where the format sets one
    "PackageIdentifier": (rf"[^\.\s{forbidden}]{{1,32}}(\.[^\.\s{forbidden}]{{1,32}}){{1,7}}", 1, 128),
    "PackageVersion": (rf"[^{forbidden}]+", 1, 128),
    "ManifestVersion": (r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
                        r"(\.(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])){2}", 1, 255),
    "DefaultLocale": (r"([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*", 1, 20),
    "PackageLocale": (r"([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*", 1, 20),
    "InstallerLocale": (r"([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*", 1, 20),
    "InstallerSha256": (r"[A-Fa-f0-9]{64}", 64, 64),
    "InstallerUrl": (r"[Hh][Tt][Tt][Pp][Ss]?://.+", 1, 2048),
    "PublisherUrl": (r"[Hh][Tt][Tt][Pp][Ss]?://.+", 1, 2048),
    "PackageUrl": (r"[Hh][Tt][Tt][Pp][Ss]?://.+", 1, 2048),
    "Publisher": (r".*", 2, 256),
    "PackageName": (r".*", 2, 256),
    "License": (r".*", 3, 512),
    "ShortDescription": (r".*", 3, 256),
    "Description": (r"(?s).*", 3, 10000),
    "Moniker": (r"\S+", 1, 40),
    "ProductCode": (r".*", 1, 255),
    "UpgradeCode": (r".*", 1, 255),
    "ReleaseDate": (r"\d{4}-\d{2}-\d{2}", 10, 10),
}
choices = {
    "ManifestType": {"version", "installer", "defaultLocale", "locale", "singleton", "merged"},
    "Architecture": {"x86", "x64", "arm", "arm64", "neutral"},
    "InstallerType": {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable"},
    "Scope": {"user", "machine"},
    "UpgradeBehavior": {"install", "uninstallPrevious", "deny"},
}

def bad_values(node, where):
    """Every value under node, at any depth, outside the form or the choices its field allows."""
    found = []
    if isinstance(node, dict):
        for key, value in node.items():
            if key in forms and not isinstance(value, (dict, list)):
                pattern, shortest, longest = forms[key]
                text = str(value)
                if not (re.fullmatch(pattern, text) and shortest <= len(text) <= longest):
                    found.append(f"{where}{key}={text!r}")
            if key in choices and value not in choices[key]:
                found.append(f"{where}{key}={value!r}")
            if key == "InstallModes" and not set(value) <= {"interactive", "silent", "silentWithProgress"}:
                found.append(f"{where}{key}={value!r}")
            if key == "Tags" and not (len(value) <= 16 and all(1 <= len(str(t)) <= 40 for t in value)):
                found.append(f"{where}{key}={value!r}")
            found += bad_values(value, f"{where}{key}.")
    elif isinstance(node, list):
        for i, item in enumerate(node):
            found += bad_values(item, f"{where}{i}.")
    return found

manifests = {}
for path in sorted(glob.glob(os.path.join(dist, "winget", "*.yaml"))):
    name = os.path.basename(path)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        data = yaml.safe_load(text)
    except yaml.YAMLError as e:
        check(f"winget {name} is YAML", "YAML", str(e))
        continue
    kind = data.get("ManifestType")
    check(f"winget {name}: a manifest type of the format", True, kind in required)
    missing = [field for field in required.get(kind, []) if data.get(field) in (None, "", [])]
    check(f"winget {name}: every field its type requires", [], missing)
    check(f"winget {name}: every value in the form the format allows", [], bad_values(data, ""))
    check(f"winget {name}: format 1.6.0", "1.6.0", data.get("ManifestVersion"))
    check(f"winget {name}: the MSI's version", version, str(data.get("PackageVersion")))
    manifests.setdefault(kind, []).append((name, data))

for kind in ("version", "installer", "defaultLocale"):
    check(f"winget: one {kind} manifest", 1, len(manifests.get(kind, [])))
if all(len(manifests.get(k, [])) == 1 for k in ("version", "installer", "defaultLocale")):
    (version_name, version_manifest), = manifests["version"]
    (_, installer), = manifests["installer"]
    (default_name, default_locale), = manifests["defaultLocale"]
    package = version_manifest["PackageIdentifier"]
    every = [m for ms in manifests.values() for m in ms]
    check("winget: every manifest of one package identifier", {package},
          {data.get("PackageIdentifier") for _, data in every})
    expected_names = {f"{package}.yaml", f"{package}.installer.yaml"} | {
        f"{package}.locale.{data.get('PackageLocale')}.yaml"
        for kind in ("defaultLocale", "locale") for _, data in manifests.get(kind, [])}
    check("winget: the files are named after the package and locale", sorted(expected_names),
          sorted(name for name, _ in every))
    check("winget: the version manifest's default locale is the default-locale manifest's",
          default_locale.get("PackageLocale"), version_manifest.get("DefaultLocale"))
    installers = installer.get("Installers") or []
    check("winget: one installer", 1, len(installers))
    for i, entry in enumerate(installers):
        missing = [field for field in installer_required if not entry.get(field)]
        check(f"winget: installer {i} has every field an installer requires", [], missing)
        check(f"winget: installer {i} has an installer type, its own or the manifest's", True,
              bool(entry.get("InstallerType") or installer.get("InstallerType")))
        check(f"winget: installer {i} is the 64-bit MSI", ("x64", "msi"),
              (entry.get("Architecture"), entry.get("InstallerType", installer.get("InstallerType"))))
        check(f"winget: installer {i}'s SHA-256 is the MSI's", sha256(msi),
              str(entry.get("InstallerSha256", "")).lower())
        check(f"winget: installer {i}'s address names the MSI", os.path.basename(msi),
              str(entry.get("InstallerUrl", "")).rsplit("/", 1)[-1])
        check(f"winget: installer {i}'s product code is the MSI's", product_code, entry.get("ProductCode"))
        check(f"winget: installer {i} installs for the user", "user",
              entry.get("Scope", installer.get("Scope")))
    arp = installer.get("AppsAndFeaturesEntries") or [{}]
    check("winget: the Apps & features entry is the MSI's", (version, product_code, upgrade_code),
          (str(arp[0].get("DisplayVersion")), arp[0].get("ProductCode"), arp[0].get("UpgradeCode")))

# Scoop: the fields its schema requires, and what it needs to install the zip.
scoop_path = os.path.join(dist, "scoop", "quorbel.json")
try:
    with open(scoop_path, encoding="utf-8") as f:
        scoop = json.load(f)
except (OSError, ValueError) as e:
    check("scoop/quorbel.json is JSON", "JSON", str(e))
    scoop = None
if scoop is not None:
    check("scoop: every field it requires", [],
          [field for field in ("version", "homepage", "license") if not scoop.get(field)])
    check("scoop: a description, as a bucket wants", True, bool(scoop.get("description")))
    check("scoop: the zip's version", version, scoop.get("version"))
    check("scoop: the home page is an address", True,
          bool(re.fullmatch(r"https?://.+", str(scoop.get("homepage", "")))))
    download = scoop.get("architecture", {}).get("64bit", {})
    check("scoop: the 64-bit download's address names the zip", os.path.basename(zip_),
          str(download.get("url", "")).rsplit("/", 1)[-1])
    hash_ = str(download.get("hash", ""))
    check("scoop: the hash is a SHA-256 in the form Scoop reads", True,
          bool(re.fullmatch(r"(sha256:)?[a-fA-F0-9]{64}", hash_)))
    check("scoop: the hash is the zip's", sha256(zip_), hash_.removeprefix("sha256:").lower())
    folder = download.get("extract_dir", "")
    check("scoop: the folder it takes is the zip's one folder", {folder},
          {entry.split("/", 1)[0] for entry in zip_list})
    bins = scoop.get("bin", [])
    bins = [bins] if isinstance(bins, str) else bins
    shortcuts = [target for target, *_ in scoop.get("shortcuts", [])]
    check("scoop: quorbel-hex.exe on the PATH and a Start-menu shortcut to quorbel.exe",
          (["quorbel-hex.exe"], ["quorbel.exe"]), (bins, shortcuts))
    check("scoop: every program and shortcut it names is in the zip's folder", [],
          [name for name in bins + shortcuts if f"{folder}/{name}" not in zip_list])

print(f"{passes} passed, {failures} failed")
sys.exit(1 if failures else 0)
PYTHON
