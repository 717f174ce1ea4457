#pragma once
// A stored procedure called by name with its input parameters set by name.

#include "platform/db/Query.h"

#include <QHash>

namespace fb {

class StoredProc {
public:
    StoredProc(Database& db, Transaction& tr);

    // Reads the procedure's input parameters from the catalogue and prepares the call.
    void setName(const QString& procedure);
    const QString& name() const { return name_; }
    QStringList inputNames() const { return inputs_; }
    void setParam(const QString& name, const Value& v);
    // Runs the procedure; its outputs are read with field().
    void execute();
    const Value& field(const QString& name) const { return query_.field(name); }

private:
    Database& db_;
    Transaction& tr_;
    QString name_;
    QStringList inputs_;
    Query query_;
};

} // namespace fb
