#!/usr/bin/env bash
# Writes the import fixtures with independent writers: LibreOffice (from libreoffice.fods), openpyxl and
# Python's csv module. Run it again after changing a source; commit its outputs with it.
set -euo pipefail
cd "$(dirname "$0")"
../../scripts/install-deps.sh --fixtures

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
office() { HOME="$profile" soffice -env:UserInstallation=file://"$profile" --headless "$@"; }

office --convert-to xlsx libreoffice.fods >/dev/null
office --convert-to xls libreoffice.fods >/dev/null
/usr/bin/python3 make_fixtures.py

# The same workbook with an opening password. LibreOffice 7.4 encrypts only the binary format when
# asked through UNO (it writes its .xlsx in the clear), as Excel 97-2003 does.
port=2$((RANDOM % 9000 + 1000))
office --invisible --accept="socket,host=127.0.0.1,port=$port;urp;" &
office_pid=$!
/usr/bin/python3 protect.py libreoffice.xlsx password.xls "$port"
wait "$office_pid" || true

# A download cut short: the first half of the workbook.
head -c $(($(stat -c %s libreoffice.xlsx) / 2)) libreoffice.xlsx > truncated.xlsx
# A text file named as a workbook.
printf '姓名,部门\n张三,销售部\n' > not-a-zip.xlsx
