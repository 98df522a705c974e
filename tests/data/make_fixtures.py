#!/usr/bin/python3
"""Writes the workbook and CSV fixtures that openpyxl and Python's csv module make, and the bad files."""
import csv
import datetime
import zipfile

from openpyxl import Workbook

# openpyxl 3.0 writes every text as an inline string; LibreOffice's files carry the shared strings.
wb = Workbook()
ws = wb.active
ws.title = "工资"
header = {"A": "姓名", "B": "部门", "C": "基本工资", "E": "奖金", "F": "合计", "G": "发放日期", "H": "比例",
          "I": "在职", "J": "备注"}
for col, text in header.items():  # no cell at all in column D: a gap the reader must keep
    ws[col + "1"] = text
rows = [
    {"A": "赵六", "B": "研发部", "C": (6000, "0.00"), "E": (1500.25, "#,##0.00"), "F": "=C2+E2",
     "G": (datetime.date(2024, 5, 31), "yyyy-mm-dd"), "H": (0.125, "0.00%"), "I": True, "J": (0.75, "# ?/?")},
    {"A": "钱七", "C": 5200.5, "E": (1234567, "#,##0"), "F": "=C3+E3",
     "G": (datetime.datetime(2024, 5, 31, 8, 30), "yyyy-mm-dd h:mm:ss"), "H": 0.1 + 0.2, "I": False,
     "J": (datetime.date(2024, 6, 1), "mm-dd-yy")},
]
for r, row in enumerate(rows, start=2):
    for col, value in row.items():
        cell = ws[f"{col}{r}"]
        if isinstance(value, tuple):
            cell.value, cell.number_format = value
        else:
            cell.value = value
ws.merge_cells("B2:B3")
ws["A5"] = "孙八"
ws["C5"] = 4000
wb.create_sheet("空白表")
wb.save("openpyxl.xlsx")

# Chinese Excel saves CSV in GBK with commas; quoted cells hold separators, quotes and line breaks.
people = [["姓名", "部门", "基本工资", "备注"],
          ["张三", "销售部,一组", "5000.00", '说"明"'],
          ["李四", "财务部", "4800", "第一行\r\n第二行"],
          [],
          ["王五", "", "3000", ""]]
with open("gbk.csv", "w", encoding="gbk", newline="") as f:
    csv.writer(f).writerows(people)
with open("utf8-bom.csv", "w", encoding="utf-8-sig", newline="") as f:
    csv.writer(f, delimiter=";").writerows(people)

# A zip archive that holds no workbook.
with zipfile.ZipFile("no-workbook.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("readme.txt", "这不是工作簿\n")
