#pragma once

#include "TestSupport.h"

#include <QStringList>
#include <QVector>

// A set "一月" of user "clerk" (employee id 1) with the items 姓名, 部门, 身份证号, 邮箱 and 实发工资,
// and one stored salary row per entry of `rows` (missing values empty).
inline const QStringList StaffCaptions = { QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("身份证号"),
                                           QStringLiteral("邮箱"), QStringLiteral("实发工资") };

inline void addStaff(TempDatabase& db, const QVector<QStringList>& rows)
{
    db.addUser(QStringLiteral("clerk"), QStringLiteral("王芳"), QStringLiteral("1"), QStringLiteral("p"));
    db.exec(QStringLiteral("insert into SalaryZhangTao(ZhangTaoName, UserID) values('一月', 1)"));
    for (int i = 0; i < StaffCaptions.size(); ++i)
        db.exec(QStringLiteral("insert into Paystrip_Order(ColOrder, ColWidth, ColName, ColCaption, ZhangTaoID) "
                               "values(%1, 70, 'item%2', '%3', 1)")
                    .arg(i)
                    .arg(i + 1)
                    .arg(StaffCaptions[i]));
    for (const QStringList& r : rows) {
        QStringList quoted;
        QStringList padded = r;
        while (padded.size() < StaffCaptions.size())
            padded << QString();
        for (const QString& v : padded)
            quoted << QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QLatin1String("''"))
                    + QLatin1Char('\'');
        db.exec(QStringLiteral("insert into paystrip_main(item1, item2, item3, item4, item5, ZhangTaoID) "
                               "values(%1, 1)")
                    .arg(quoted.join(QLatin1Char(','))));
    }
}

// Three employees: 张三 and 李四 with addresses, 王五 without, and every one with an ID number.
inline QVector<QStringList> threeStaff()
{
    return { { QStringLiteral("张三"), QStringLiteral("财务部"), QStringLiteral("110101199001011234"),
               QStringLiteral("zhang@example.com"), QStringLiteral("5000.00") },
             { QStringLiteral("李四"), QStringLiteral("工程部"), QStringLiteral("11010119900202567X"),
               QStringLiteral("li@example.com"), QStringLiteral("6000.00") },
             { QStringLiteral("王五"), QStringLiteral("工程部"), QStringLiteral("110101199003039999"), QString(),
               QStringLiteral("4800.00") } };
}
