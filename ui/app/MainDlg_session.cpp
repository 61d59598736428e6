// CMainDlg: the parts that talk to the rebranding session.
#include "ui/app/MainDlg.h"

namespace ostrel::app {

int CMainDlg::RowCount() const {
  return 0;
}
std::wstring CMainDlg::StatusTextInReady() const {
  return L"";
}
bool CMainDlg::IsRowAnnotated(int) const {
  return false;
}
void CMainDlg::BeginEditRow(int) {}
bool CMainDlg::EndEditRow(int, const wchar_t*) {
  return true;
}

}  // namespace ostrel::app
