# Precompiled headers: the standard, Qt, QCoro and JSON headers nearly every file includes are
# parsed once per library and once per kind of test program, not once per file. Only system
# headers are listed (no project paths), so the precompiled header reads the same in any clone and
# the compiler cache still hits. A precompiled header the compiler cannot use is an error
# (-Winvalid-pch under -Werror), never a silent slow build.
option(ZUVO_PCH "Precompile the common system headers" ON)

set(ZUVO_PCH_CORE
    <algorithm> <chrono> <functional> <memory> <optional> <stdexcept> <string> <utility> <vector>
    <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QHash> <QtCore/QList> <QtCore/QObject>
    <QtCore/QPointer> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QUrl>
    <QtGui/QColor> <QtGui/QImage>
    <qcoro/qcorotask.h> <nlohmann/json.hpp>)
set(ZUVO_PCH_WIDGETS
    ${ZUVO_PCH_CORE}
    <QtGui/QPainter> <QtGui/QPainterPath>
    <QtWidgets/QAbstractButton> <QtWidgets/QApplication> <QtWidgets/QCheckBox> <QtWidgets/QComboBox>
    <QtWidgets/QDialog> <QtWidgets/QFrame> <QtWidgets/QHBoxLayout> <QtWidgets/QLabel>
    <QtWidgets/QLineEdit> <QtWidgets/QPlainTextEdit> <QtWidgets/QPushButton> <QtWidgets/QScrollArea>
    <QtWidgets/QScrollBar> <QtWidgets/QStyle> <QtWidgets/QToolButton> <QtWidgets/QVBoxLayout>
    <QtWidgets/QWidget>)
set(ZUVO_PCH_TEST <gtest/gtest.h> <gmock/gmock.h> <QtTest/QTest> <QtTest/QSignalSpy>)

# zuvo_precompile(target kind [test]): kind "core" (no widgets) or "widgets"; test adds the test
# frameworks. The first target of a kind builds the header, the others of that kind reuse it; they
# must be compiled alike (same position-independence, sanitizers and macros the headers read).
function(zuvo_precompile target kind)
    if(NOT ZUVO_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    set(key "${kind}${ARGN}")
    get_property(owner GLOBAL PROPERTY ZUVO_PCH_OWNER_${key})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
        return()
    endif()
    string(TOUPPER "${kind}" upper)
    set(headers ${ZUVO_PCH_${upper}})
    if(ARGN)
        list(APPEND headers ${ZUVO_PCH_TEST})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY ZUVO_PCH_OWNER_${key} ${target})
endfunction()
