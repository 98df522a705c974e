#!/usr/bin/env bash
# Installs what is missing, builds, creates a demo database when none exists, starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
db=build/bin/SalaryData.mdb
if [ ! -f "$db" ]; then
    build/bin/payslip-admin init "$db"
    build/bin/payslip-admin user add "$db" --user demo --name "演示用户" --employee-id 1 --password demo
    echo "Demo database created: user demo, password demo"
fi
exec build/bin/payslip "$@"
