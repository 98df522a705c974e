/*
 * Runs a handler and turns an AppError or std::exception it throws into an error report;
 * exceptions of any other type pass on uncaught.
 */
#include "widgets/Guard.h"

#include "core/Errors.h"
#include "widgets/MessageBox.h"

#include <exception>

namespace Guard {

bool run(const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const AppError& e) {
        MessageBox::errorReport(e.text());
    } catch (const std::exception& e) {
        MessageBox::errorReport(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace Guard
