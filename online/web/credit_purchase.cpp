#include "online/web/credit_purchase.h"

char PurchaseOrderId[kPurchaseOrderIdSize] = {};
